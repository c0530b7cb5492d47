// The straightforward block loops over two open byte streams, and what they report.
#pragma once

#include <cstdio>

#include "cipher/crypto.h"

namespace tembris {

// What went wrong while a file streamed; both true when nothing did.
struct StreamResult {
    bool read_ok = true;   // false: the input reported a read error (not end of file)
    bool write_ok = true;  // false: a write or the final flush of the output failed
};

// A block loop turns the whole of `input` into `output` with C's current keys and
// leaves C's working vectors as the last block left them. Neither stream is closed.
using BlockLoop = StreamResult (*)(Crypto& C, std::FILE* input, std::FILE* output);

// Read one block, transform it, write it, until no block is left. A short final block
// is completed with zero bits like any other. E and D run the buffered, table-driven
// streams of block_streams.h, which give the same bytes and leave the same working
// vectors; these stay as the reference they are held to.
StreamResult encrypt_stream(Crypto& C, std::FILE* input, std::FILE* output);
StreamResult decrypt_stream(Crypto& C, std::FILE* input, std::FILE* output);

}  // namespace tembris
