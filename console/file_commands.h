// The file commands E and D: the dialogue around a block loop over two open streams.
#pragma once

#include <cstdio>

#include "cipher/crypto.h"
#include "cipher/fast_stream.h"

namespace tembris {

// A block loop turns the whole of `input` into `output` with C's current keys and
// leaves C's working vectors as the last block left them.
using BlockLoop = StreamResult (*)(Crypto& C, std::FILE* input, std::FILE* output);

// The straightforward loops: read one block, transform it, write it, until no block
// is left. A short final block is completed with zero bits like any other. E and D run
// the table-driven streams of cipher/fast_stream.h, which give the same bytes and leave
// the same working vectors; these stay as the reference they are held to.
StreamResult encrypt_stream(Crypto& C, std::FILE* input, std::FILE* output);
StreamResult decrypt_stream(Crypto& C, std::FILE* input, std::FILE* output);

}  // namespace tembris
