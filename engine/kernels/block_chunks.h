// 64-bit chunks over the 16-bit word layout, shared by the table-driven block engines and
// the portable and SSE2 kernels: inline code that no AVX2 or AVX-512 source includes
// (README.md).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bitmatrix/bitmatrix.h"
#include "engine/kernels/kernel_target.h"

namespace tembris::chunks {

// Bit j of a row lives in chunk j / 64 at bit j % 64: word i of a matrix row is bits
// 16 * (i % 4) ... of chunk i / 4, and byte b of a block is bits 8 * (b % 8) ... of
// chunk b / 8. On a little-endian host the chunks' memory bytes are the block bytes.
constexpr int chunks_for_bits(int bits) { return (bits + 63) / 64; }

// `width` words of a matrix row as chunks; `out` holds chunks_for_bits(16 * width).
inline void words_to_chunks(const BitMatrixType* words, int width, uint64_t* out) {
    for (int c = 0; c < chunks_for_bits(16 * width); ++c) {
        out[c] = 0;
    }
    for (int i = 0; i < width; ++i) {
        out[i / 4] |= static_cast<uint64_t>(words[i]) << (16 * (i % 4));
    }
}

// Row `row` of M as chunks; `out` holds chunks_for_bits(16 * M.row_width).
inline void row_to_chunks(const BitMatrix& M, int row, uint64_t* out) {
    words_to_chunks(M.bm + row * M.row_width, M.row_width, out);
}

inline int bit_of(const uint64_t* row, int j) {
    return static_cast<int>((row[j / 64] >> (j % 64)) & 1u);
}

inline void set_bit(uint64_t* row, int j) { row[j / 64] |= uint64_t{1} << (j % 64); }

// The first BYTES bytes of a block held in chunks, written to `out` in block order.
template <int BYTES>
inline void store_bytes(const uint64_t* chunk, uint8_t* out) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, chunk, BYTES);
    } else {
        for (int b = 0; b < BYTES; ++b) {
            out[b] = static_cast<uint8_t>(chunk[b / 8] >> (8 * (b % 8)));
        }
    }
}

// Runs `body.template operator()<G>()` for the group count G (1 ... 5), so that each
// kernel is compiled with its block width fixed.
template <typename Body>
inline void for_group_count(int groups, Body&& body) {
    switch (groups) {
        case 1:
            body.template operator()<1>();
            break;
        case 2:
            body.template operator()<2>();
            break;
        case 3:
            body.template operator()<3>();
            break;
        case 4:
            body.template operator()<4>();
            break;
        case 5:
            body.template operator()<5>();
            break;
        default:
            TEMBRIS_NO_OTHER_GROUP_COUNT();
    }
}

}  // namespace tembris::chunks
