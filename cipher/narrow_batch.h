// Blocks of 3 or 6 bytes, eight at a time: read as whole 64-bit words, written as whole
// words. Shared by the SSE2 kernels only (x86-64, little-endian): never include it in a
// source compiled for AVX2.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cipher/kernel_target.h"

namespace tembris::narrow {

// Blocks in a batch: 8 * BYTES bytes, BYTES whole words.
constexpr int batch = 8;

// Byte J of a batch (block J / BYTES, byte J % BYTES of it) from the batch's words: its
// 8-byte entry in byte tables of [byte][256] words.
template <int BYTES, int J>
TEMBRIS_ALWAYS_INLINE uint64_t entry_of(const char* table, const uint64_t* words) {
    constexpr int k = J % BYTES;
    constexpr int shift = 8 * (J % 8);
    const uint64_t word = words[J / 8];
    size_t offset;
    if constexpr (shift >= 3) {
        offset = static_cast<size_t>((word >> (shift - 3)) & (uint64_t{0xFF} << 3));
    } else {
        offset = static_cast<size_t>((word << 3) & (uint64_t{0xFF} << 3));
    }
    return *reinterpret_cast<const uint64_t*>(table + size_t{k} * 256 * 8 + offset);
}

// Block b's BYTES bytes (the low ones of `block`) into the batch's words at byte BYTES * b.
template <int BYTES, int b>
TEMBRIS_ALWAYS_INLINE void pack(uint64_t block, uint64_t* words) {
    constexpr int position = 8 * BYTES * b;
    constexpr int shift = position % 64;
    block &= (uint64_t{1} << (8 * BYTES)) - 1;
    words[position / 64] |= block << shift;
    if constexpr (shift + 8 * BYTES > 64) {
        words[position / 64 + 1] |= block >> (64 - shift);
    }
}

}  // namespace tembris::narrow
