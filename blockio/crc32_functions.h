// The CRC-32 a framed file's trailer carries, as the front end computes it: the command
// line with its library, the page with its own table. The framed stream's encoder and
// decoder take these two functions rather than computing the checksum themselves.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tembris {

struct Crc32Functions {
    // The standard CRC-32 (as zlib's crc32) of `crc`'s bytes continued over `count` more
    // bytes (start from 0). Called on several threads at once when the pump runs several
    // jobs, so it must change nothing it shares.
    uint32_t (*update)(uint32_t crc, const uint8_t* bytes, size_t count) = nullptr;
    // The CRC-32 of A then B from those of A and B and B's length (as zlib's
    // crc32_combine): how the sums of buffers made on different threads are joined.
    uint32_t (*combine)(uint32_t crc_a, uint32_t crc_b, uint64_t length_b) = nullptr;
};

}  // namespace tembris
