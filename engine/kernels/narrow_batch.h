// Blocks of 3 or 6 bytes, eight at a time, written as whole 64-bit words. Inline code of
// the SSE2 kernels (x86-64, little-endian) alone (README.md).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/kernels/kernel_target.h"

namespace tembris::narrow {

// Blocks in a batch: 8 * BYTES bytes, BYTES whole words.
constexpr int batch = 8;

// Byte J of a batch (block J / BYTES, byte J % BYTES of it): its 8-byte entry in byte
// tables of [byte][256] words. Each byte is loaded on its own: with entries this small
// the shifts that would cut bytes from whole words cost more than the loads they save.
template <int BYTES, int J>
TEMBRIS_ALWAYS_INLINE uint64_t entry_of(const char* table, const uint8_t* in) {
    constexpr int k = J % BYTES;
    return *reinterpret_cast<const uint64_t*>(table + (size_t{k} * 256 + in[J]) * 8);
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
