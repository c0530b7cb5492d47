// The CRC-32 a framed file's trailer carries: ISA-L's where the build found it, which runs at
// memory speed, and zlib's otherwise (zlib joins the sums of buffers either way).
#pragma once

#include <cstddef>
#include <cstdint>

#include "blockio/crc32_functions.h"

namespace tembris {

// The standard CRC-32, continued over `count` more bytes (start from 0): ISA-L's
// crc32_gzip_refl in a build with ISA-L, zlib's crc32_z otherwise, the same values.
uint32_t crc32_of(uint32_t crc, const uint8_t* bytes, size_t count);

// zlib's crc32_combine: the CRC-32 of A then B from those of A and B and B's length.
uint32_t crc32_joined(uint32_t crc_a, uint32_t crc_b, uint64_t length_b);

// The two above, as the framed stream's encoder and decoder take them.
Crc32Functions framed_crc32();

// Each library's own, so that the two can be held to the same values.
using Crc32Update = uint32_t (*)(uint32_t crc, const uint8_t* bytes, size_t count);
uint32_t crc32_by_zlib(uint32_t crc, const uint8_t* bytes, size_t count);
// ISA-L's, or nullptr in a build without it (Debian has no ISA-L for i386).
Crc32Update crc32_by_isal();

}  // namespace tembris
