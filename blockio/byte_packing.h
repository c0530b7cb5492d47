// The one packing rule between a block's bytes and a vector's 16-bit words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bitmatrix/bitmatrix.h"

namespace tembris {

// Byte b of a block is the low (even b) or high (odd b) byte of word b / 2. The vector
// is cleared first, so bytes past `count` read as zero bits.
void bytes_to_vector(const uint8_t* bytes, size_t count, BitMatrix& V);

// The first `count` bytes of V, in the same order.
void vector_to_bytes(const BitMatrix& V, size_t count, uint8_t* bytes);

}  // namespace tembris
