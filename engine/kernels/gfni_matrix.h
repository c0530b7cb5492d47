// 8 x 8 bit matrices as GF2P8AFFINEQB reads them, made from rows of coefficients, for the
// table builders: inline code that no AVX2 or AVX-512 source includes (README.md).
#pragma once

#include <cstdint>

namespace tembris {

// Byte `o` of a row of 64-bit chunks (byte o % 8 of chunk o / 8).
inline uint8_t chunk_byte(const uint64_t* row, int o) {
    return static_cast<uint8_t>(row[o / 8] >> (8 * (o % 8)));
}

// The matrix that makes output byte `o` from one input byte whose bit t adds row
// columns[t] (null: nothing): bit r of the result is the parity of the matrix's byte
// 7 - r AND the input byte.
inline uint64_t gfni_matrix(const uint64_t* const (&columns)[8], int o) {
    uint64_t matrix = 0;
    for (int t = 0; t < 8; ++t) {
        if (columns[t] == nullptr) {
            continue;
        }
        const uint8_t bits = chunk_byte(columns[t], o);
        for (int r = 0; r < 8; ++r) {
            if ((bits >> r) & 1u) {
                matrix |= uint64_t{1} << (8 * (7 - r) + t);
            }
        }
    }
    return matrix;
}

// Byte q of eight consecutive blocks of `bytes` bytes, found in two registers that hold
// byte c of block k at byte 64 (c / 8) + 8 (c % 8) + k: the write-back select.
inline uint8_t write_back_source(int q, int bytes) {
    const int k = q / bytes;
    const int c = q % bytes;
    return k < 8 ? static_cast<uint8_t>(64 * (c / 8) + 8 * (c % 8) + k) : 0;
}

}  // namespace tembris
