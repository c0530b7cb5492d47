// The framed stream's one encoder: the header in the clear, then the plaintext, its zero
// completion and its trailer, encrypted.
#pragma once

#include <cstdint>
#include <functional>

#include "blockio/block_pump.h"
#include "blockio/crc32_functions.h"

namespace tembris {

struct FramedEncoding {
    // Encryption under a public key, block by block; its block size gives the header's count.
    const BlockOperation* operation = nullptr;
    Crc32Functions crc;
    // Its jobs and buffer size are used; its position and lead are the encoder's own.
    PumpOptions pump;
    // Told how many of the plaintext's bytes have gone out, in input order, as buffers go
    // out: the last is the plaintext's length, never more (completion and trailer uncounted).
    std::function<void(uint64_t)> progress;
};

// The framed file of the whole of `source`, in the format version written now, into
// `sink`. Each buffer's CRC-32 is summed on the thread that encrypts it and joined in input
// order, so that the bytes are the same at every job count.
void encode_framed(ByteSource& source, ByteSink& sink, const FramedEncoding& encoding);

}  // namespace tembris
