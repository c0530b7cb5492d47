// The CRC-32 of the framed trailer, computed in the page itself: the browser build has
// no zlib, and this is the same checksum (polynomial 0xEDB88320, reflected, inverted).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tembris {

// The CRC-32 of `crc`'s bytes continued over `count` more bytes (start from 0), equal
// to zlib's crc32(crc, bytes, count).
uint32_t page_crc32(uint32_t crc, const uint8_t* bytes, size_t count);

// The CRC-32 of A then B from those of A and B and B's length, equal to zlib's
// crc32_combine(crc_a, crc_b, length_b).
uint32_t page_crc32_joined(uint32_t crc_a, uint32_t crc_b, uint64_t length_b);

}  // namespace tembris
