// The CRC-32 a framed file's trailer carries, computed with zlib.
#pragma once

#include <cstddef>
#include <cstdint>

#include "blockio/crc32_functions.h"

namespace tembris {

// zlib's crc32, continued over `count` more bytes (start from 0).
uint32_t crc32_of(uint32_t crc, const uint8_t* bytes, size_t count);

// zlib's crc32_combine: the CRC-32 of A then B from those of A and B and B's length.
uint32_t crc32_joined(uint32_t crc_a, uint32_t crc_b, uint64_t length_b);

// The two above, as the framed stream's encoder and decoder take them.
Crc32Functions framed_crc32();

}  // namespace tembris
