// The inspection printouts: a matrix of the cipher object under the label naming it.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

#include "cipher/crypto.h"

namespace tembris {

struct Printout {
    std::string_view name;  // the member printed, as the table of a key set's matrices names it
    const char* label;      // written first, on a line of its own
};

// The 23 printouts, in the order the object declares its print_ operations (X first,
// reverted_text last). Work_M and Work_A have none.
std::span<const Printout> printouts();

// The printout of that member, or null when it has none.
const Printout* printout_of(std::string_view name);

// The label and then every row, each row as a line end and its digits; no line end
// after the last row, so the next output continues on that row's line.
void print_member(std::FILE* output, const Crypto& C, const Printout& printout);

// Command L: the main keys, then the working vectors of the last block processed.
void show_stuff(std::FILE* output, const Crypto& C);

}  // namespace tembris
