// The AVX2 peeling kernel's body, compiled for AVX2 and run only where the processor has
// it: [state chunk 0 | state chunk 1 | block chunk 0 | block chunk 1] in one 256-bit
// register, so that a peeling step is one load and one XOR. Decryption and the attack peel
// with the same code over tables of their own layouts: a source that includes this file
// first names, in tembris's unnamed namespace, its table layout (`namespace layout`) and its
// table view (`View`), then defines its entry over peel_run<G>. Everything here has internal
// linkage (README.md).
#pragma once

#include <immintrin.h>

#include <cstring>
#include <utility>

#include "cipher/group_count.h"
#include "engine/kernels/kernel_target.h"

namespace tembris {

namespace {

// Field (x >> SHIFT) & (2^BITS - 1), already multiplied by 2^SCALE: a byte offset into a
// table of 2^SCALE-byte entries, one shift and one AND.
template <int SHIFT, int BITS, int SCALE>
TEMBRIS_ALWAYS_INLINE size_t scaled_field(uint64_t x) {
    constexpr uint64_t mask = ((uint64_t{1} << BITS) - 1) << SCALE;
    if constexpr (SHIFT >= SCALE) {
        return static_cast<size_t>((x >> (SHIFT - SCALE)) & mask);
    } else {
        return static_cast<size_t>((x << (SCALE - SHIFT)) & mask);
    }
}

TEMBRIS_ALWAYS_INLINE uint64_t load_u64(const uint8_t* p) {
    uint64_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

// Blocks in flight: enough to hide the table loads behind one another.
constexpr int side = 12;

// Ciphertext byte K of block b: its 16-byte entry into the state, two accumulators per
// block so that the loads do not wait on one another.
template <int G, int K>
TEMBRIS_ALWAYS_INLINE void add_byte(const char* base, uint64_t first, uint64_t last, __m128i& even,
                                    __m128i& odd) {
    constexpr int B = block_bytes_of(G);
    size_t offset;
    if constexpr (K < 8) {
        offset = scaled_field<8 * K, 8, 4>(first);
    } else {
        offset = scaled_field<8 * (K - (B - 8)), 8, 4>(last);
    }
    const __m128i entry =
        _mm_load_si128(reinterpret_cast<const __m128i*>(base + size_t{K} * 256 * 16 + offset));
    if constexpr (K % 2 == 0) {
        even = _mm_xor_si128(even, entry);
    } else {
        odd = _mm_xor_si128(odd, entry);
    }
}

template <int G, size_t... K>
TEMBRIS_ALWAYS_INLINE __m256i start_state(const char* base, const uint8_t* block,
                                          std::index_sequence<K...>) {
    constexpr int B = block_bytes_of(G);
    const uint64_t first = load_u64(block);
    const uint64_t last = load_u64(block + B - 8);
    __m128i even = _mm_setzero_si128();
    __m128i odd = _mm_setzero_si128();
    (add_byte<G, static_cast<int>(K)>(base, first, last, even, odd), ...);
    return _mm256_zextsi128_si256(_mm_xor_si128(even, odd));
}

template <int M>
TEMBRIS_ALWAYS_INLINE __m256i peel(const char* steps, __m256i both) {
    if constexpr (M == layout::last_step_of_chunk_0 + 1) {
        // State chunk 1 to the low lane; the block chunks stay where they are.
        both = _mm256_permute4x64_epi64(both, 0xE1);
    }
    const auto read = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm256_castsi256_si128(both)));
    const char* entry = steps + size_t{M} * layout::slot_values * 32 +
                        scaled_field<layout::slot_shift(M), layout::slot_bits, 5>(read);
    return _mm256_xor_si256(both, _mm256_load_si256(reinterpret_cast<const __m256i*>(entry)));
}

// Step M for every block in flight.
template <int M, int NB, size_t... b>
TEMBRIS_ALWAYS_INLINE void peel_side_by_side(const char* steps, __m256i* both,
                                             std::index_sequence<b...>) {
    ((both[b] = peel<M>(steps, both[b])), ...);
}

template <int NB, size_t... M>
TEMBRIS_ALWAYS_INLINE void peel_all(const char* steps, __m256i* both, std::index_sequence<M...>) {
    (peel_side_by_side<static_cast<int>(M), NB>(steps, both, std::make_index_sequence<NB>{}), ...);
}

template <int G>
TEMBRIS_ALWAYS_INLINE void store(__m256i both, uint8_t* out) {
    constexpr int B = block_bytes_of(G);
    const __m128i block = _mm256_extracti128_si256(both, 1);
    const auto c0 = static_cast<uint64_t>(_mm_cvtsi128_si64(block));
    const auto c1 = static_cast<uint64_t>(_mm_extract_epi64(block, 1));
    // Two overlapping 8-byte stores: bytes 0 ... 7 and the last eight.
    const uint64_t last = (c0 >> (8 * (B - 8))) | (c1 << (8 * (16 - B)));
    std::memcpy(out, &c0, 8);
    std::memcpy(out + B - 8, &last, 8);
}

template <int G, int NB, size_t... b>
TEMBRIS_ALWAYS_INLINE void peel_side_by_side(const View& t, const uint8_t* in, uint8_t* out,
                                             std::index_sequence<b...>) {
    constexpr int B = block_bytes_of(G);
    const char* bytes = reinterpret_cast<const char*>(t.bytes);
    __m256i both[NB];
    ((both[b] = start_state<G>(bytes, in + b * B, std::make_index_sequence<B>{})), ...);
    peel_all<NB>(reinterpret_cast<const char*>(t.steps), both,
                 std::make_index_sequence<layout::steps(G)>{});
    (store<G>(both[b], out + b * B), ...);
}

template <int G>
void peel_run(const View& t, const uint8_t* in, uint8_t* out, size_t blocks) {
    constexpr size_t stride = block_bytes_of(G);
    size_t i = 0;
    for (; i + side <= blocks; i += side) {
        peel_side_by_side<G, side>(t, in + i * stride, out + i * stride,
                                   std::make_index_sequence<side>{});
    }
    for (; i < blocks; ++i) {
        peel_side_by_side<G, 1>(t, in + i * stride, out + i * stride,
                                std::make_index_sequence<1>{});
    }
}

// The entry of the kernel at 3 to 5 groups (block_chunks.h is inline code of the portable and
// SSE2 sources, so the count is switched here). With fewer groups one state chunk and one block
// chunk already share one 128-bit register, and the SSE2 kernel serves.
void peel_wide_blocks(const View& t, const uint8_t* in, uint8_t* out, size_t blocks) {
    switch (t.groups) {
        case 3:
            peel_run<3>(t, in, out, blocks);
            break;
        case 4:
            peel_run<4>(t, in, out, blocks);
            break;
        case 5:
            peel_run<5>(t, in, out, blocks);
            break;
        default:
            TEMBRIS_NO_OTHER_GROUP_COUNT();
    }
}

}  // namespace

}  // namespace tembris
