// The file commands E and D: the dialogue around a block loop over two open streams.
#pragma once

#include <cstdio>

#include "cipher/crypto.h"

namespace tembris {

// How a block loop went: a read error is not end of file, and a failed write ends the
// loop. The dialogue turns either into a message naming the file.
struct StreamOutcome {
    bool read_ok = true;
    bool write_ok = true;
};

// A block loop turns the whole of `input` into `output` with C's current keys and
// leaves C's working vectors as the last block left them.
using BlockLoop = StreamOutcome (*)(Crypto& C, std::FILE* input, std::FILE* output);

// The straightforward loops: read one block, transform it, write it, until no block
// is left. A short final block is completed with zero bits like any other.
StreamOutcome encrypt_stream(Crypto& C, std::FILE* input, std::FILE* output);
StreamOutcome decrypt_stream(Crypto& C, std::FILE* input, std::FILE* output);

}  // namespace tembris
