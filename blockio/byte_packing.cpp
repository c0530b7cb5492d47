// Bytes to words and back, low byte first.
#include "blockio/byte_packing.h"

namespace tembris {

void bytes_to_vector(const uint8_t* bytes, size_t count, BitMatrix& V) {
    V.reset();
    for (size_t b = 0; b < count; ++b) {
        V.bm[b / 2] = static_cast<BitMatrixType>(V.bm[b / 2] | bytes[b] << (8 * (b % 2)));
    }
}

void vector_to_bytes(const BitMatrix& V, size_t count, uint8_t* bytes) {
    for (size_t b = 0; b < count; ++b) {
        bytes[b] = static_cast<uint8_t>(V.bm[b / 2] >> (8 * (b % 2)));
    }
}

}  // namespace tembris
