// The straightforward block-by-block runs over two open byte files, and what they report.
#pragma once

#include <cstdio>

#include "cipher/crypto.h"

namespace tembris {

// What went wrong while a file was pumped; both true when nothing did.
struct PumpResult {
    bool read_ok = true;   // false: the input reported a read error (not end of file)
    bool write_ok = true;  // false: a write or the final flush of the output failed
};

// Turns the whole of `input` into `output` with C's current keys and leaves C's working
// vectors as the last block left them. Neither file is closed.
using FilePump = PumpResult (*)(Crypto& C, std::FILE* input, std::FILE* output);

// Read one block, transform it, write it, until no block is left. A short final block
// is completed with zero bits like any other. E and D run the buffered, table-driven
// pumps of file_pumps.h, which give the same bytes and leave the same working vectors;
// these stay as the reference they are held to.
PumpResult encrypt_block_by_block(Crypto& C, std::FILE* input, std::FILE* output);
PumpResult decrypt_block_by_block(Crypto& C, std::FILE* input, std::FILE* output);

}  // namespace tembris
