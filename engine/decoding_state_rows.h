// Rows of a key matrix moved into the decoding state that the table-driven and the
// bit-sliced decryption share (decryption_layout.h).
#pragma once

#include <cstdint>
#include <vector>

#include "bitmatrix/bitmatrix.h"

namespace tembris {

// Where column c of reverted_text (triple c % a, bit c / a of it) sits in the state.
int decoding_state_place(int c, int groups);

// Rows 0 ... rows - 1 of M (L columns), each column moved to its place in the state,
// `width` 64-bit words a row (at least decryption_layout::state_chunks(groups)).
std::vector<uint64_t> rows_in_decoding_state(const BitMatrix& M, int rows, int groups, int width);

}  // namespace tembris
