// The SSE2 peeling kernel's body (x86-64, where SSE2 is always there): the state and the
// block in 128-bit registers, several blocks in flight. Decryption and the attack peel
// with the same code over tables of their own layouts: a source that includes this file
// first names, in tembris's unnamed namespace, its table layout (`namespace layout`) and its
// table view (`View`), then defines its entry over peel_run<G>. Everything here has internal
// linkage (README.md).
#pragma once

#include <emmintrin.h>

#include <cstring>
#include <utility>

#include "cipher/group_count.h"
#include "engine/kernels/block_chunks.h"
#include "engine/kernels/kernel_target.h"
#include "engine/kernels/narrow_batch.h"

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

TEMBRIS_ALWAYS_INLINE __m128i load_entry(const char* p) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}

TEMBRIS_ALWAYS_INLINE uint64_t low(__m128i x) {
    return static_cast<uint64_t>(_mm_cvtsi128_si64(x));
}
TEMBRIS_ALWAYS_INLINE uint64_t high(__m128i x) { return low(_mm_unpackhi_epi64(x, x)); }

// Blocks in flight: two registers each for blocks of two chunks, one for the others.
template <int G>
constexpr int side = G >= 3 ? 6 : narrow::batch;

// ---- Blocks of 9, 12 or 15 bytes: state [chunk 0 | chunk 1], block [chunk 0 | chunk 1].

struct Wide {
    __m128i state;
    __m128i block;
};

// Ciphertext byte K: its 16-byte entry into the state, two accumulators so that the
// loads do not wait on one another.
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
    const __m128i entry = load_entry(base + size_t{K} * 256 * 16 + offset);
    if constexpr (K % 2 == 0) {
        even = _mm_xor_si128(even, entry);
    } else {
        odd = _mm_xor_si128(odd, entry);
    }
}

template <int G, size_t... K>
TEMBRIS_ALWAYS_INLINE Wide start_state(const char* base, const uint8_t* block,
                                       std::index_sequence<K...>) {
    constexpr int B = block_bytes_of(G);
    const uint64_t first = load_u64(block);
    const uint64_t last = load_u64(block + B - 8);
    __m128i even = _mm_setzero_si128();
    __m128i odd = _mm_setzero_si128();
    (add_byte<G, static_cast<int>(K)>(base, first, last, even, odd), ...);
    return {_mm_xor_si128(even, odd), _mm_setzero_si128()};
}

template <int M>
TEMBRIS_ALWAYS_INLINE Wide peel(const char* steps, Wide w) {
    if constexpr (M == layout::last_step_of_chunk_0 + 1) {
        w.state = _mm_shuffle_epi32(w.state, 0x4E);  // chunk 1 first
    }
    const char* entry = steps + size_t{M} * layout::slot_values * 32 +
                        scaled_field<layout::slot_shift(M), layout::slot_bits, 5>(low(w.state));
    return {_mm_xor_si128(w.state, load_entry(entry)),
            _mm_xor_si128(w.block, load_entry(entry + 16))};
}

template <int G>
TEMBRIS_ALWAYS_INLINE void store(const Wide& w, uint8_t* out) {
    constexpr int B = block_bytes_of(G);
    const uint64_t c0 = low(w.block);
    const uint64_t c1 = high(w.block);
    // Two overlapping 8-byte stores: bytes 0 ... 7 and the last eight.
    const uint64_t last = (c0 >> (8 * (B - 8))) | (c1 << (8 * (16 - B)));
    std::memcpy(out, &c0, 8);
    std::memcpy(out + B - 8, &last, 8);
}

// ---- Blocks of 3 or 6 bytes: one state chunk and one block chunk, as [state | block].

template <int G>
TEMBRIS_ALWAYS_INLINE __m128i start_state_narrow(const uint64_t* bytes, const uint8_t* block) {
    uint64_t state = 0;
    constexpr int B = block_bytes_of(G);
    for (int k = 0; k < B; ++k) {
        state ^= bytes[size_t{256} * k + block[k]];
    }
    return _mm_cvtsi64_si128(static_cast<long long>(state));
}

template <int M>
TEMBRIS_ALWAYS_INLINE __m128i peel(const char* steps, __m128i both) {
    const char* entry = steps + size_t{M} * layout::slot_values * 16 +
                        scaled_field<layout::slot_shift(M), layout::slot_bits, 4>(low(both));
    return _mm_xor_si128(both, load_entry(entry));
}

template <int G>
TEMBRIS_ALWAYS_INLINE void store(__m128i both, uint8_t* out) {
    const uint64_t c = high(both);
    constexpr int B = block_bytes_of(G);
    std::memcpy(out, &c, B);
}

// ---- Both shapes: NB blocks side by side, so that their peeling chains overlap.

template <int G>
TEMBRIS_ALWAYS_INLINE auto start_state_block(const View& t, const uint8_t* block) {
    if constexpr (G >= 3) {
        return start_state<G>(reinterpret_cast<const char*>(t.bytes), block,
                              std::make_index_sequence<block_bytes_of(G)>{});
    } else {
        return start_state_narrow<G>(t.bytes, block);
    }
}

template <int M, typename Block, size_t... b>
TEMBRIS_ALWAYS_INLINE void peel_side_by_side(const char* steps, Block* blocks,
                                             std::index_sequence<b...>) {
    ((blocks[b] = peel<M>(steps, blocks[b])), ...);
}

template <int NB, typename Block, size_t... M>
TEMBRIS_ALWAYS_INLINE void peel_all(const char* steps, Block* blocks, std::index_sequence<M...>) {
    (peel_side_by_side<static_cast<int>(M)>(steps, blocks, std::make_index_sequence<NB>{}), ...);
}

template <int G, int NB, size_t... b>
TEMBRIS_ALWAYS_INLINE void peel_side_by_side(const View& t, const uint8_t* in, uint8_t* out,
                                             std::index_sequence<b...>) {
    constexpr int B = block_bytes_of(G);
    decltype(start_state_block<G>(t, in)) blocks[NB];
    ((blocks[b] = start_state_block<G>(t, in + b * B)), ...);
    peel_all<NB>(reinterpret_cast<const char*>(t.steps), blocks,
                 std::make_index_sequence<layout::steps(G)>{});
    (store<G>(blocks[b], out + b * B), ...);
}

// Blocks of 3 or 6 bytes, a batch at a time, written as whole words.
template <int G, size_t... J, size_t... b>
TEMBRIS_ALWAYS_INLINE void peel_narrow_batch(const View& t, const uint8_t* in, uint8_t* out,
                                             std::index_sequence<J...>, std::index_sequence<b...>) {
    constexpr int B = block_bytes_of(G);
    constexpr int NB = narrow::batch;
    const char* bytes = reinterpret_cast<const char*>(t.bytes);
    uint64_t state[NB] = {};
    ((state[J / B] ^= narrow::entry_of<B, static_cast<int>(J)>(bytes, in)), ...);
    __m128i both[NB];
    ((both[b] = _mm_cvtsi64_si128(static_cast<long long>(state[b]))), ...);
    peel_all<NB>(reinterpret_cast<const char*>(t.steps), both,
                 std::make_index_sequence<layout::steps(G)>{});
    uint64_t packed[B] = {};
    (narrow::pack<B, static_cast<int>(b)>(high(both[b]), packed), ...);
    std::memcpy(out, packed, sizeof packed);
}

template <int G>
void peel_run(const View& t, const uint8_t* in, uint8_t* out, size_t blocks) {
    constexpr int NB = side<G>;
    constexpr size_t stride = block_bytes_of(G);
    size_t i = 0;
    for (; i + NB <= blocks; i += NB) {
        if constexpr (G >= 3) {
            peel_side_by_side<G, NB>(t, in + i * stride, out + i * stride,
                                     std::make_index_sequence<NB>{});
        } else {
            peel_narrow_batch<G>(t, in + i * stride, out + i * stride,
                                 std::make_index_sequence<NB * stride>{},
                                 std::make_index_sequence<NB>{});
        }
    }
    for (; i < blocks; ++i) {
        peel_side_by_side<G, 1>(t, in + i * stride, out + i * stride,
                                std::make_index_sequence<1>{});
    }
}

// The entry of a kernel: `blocks` blocks at the tables' group count.
void peel_blocks(const View& t, const uint8_t* in, uint8_t* out, size_t blocks) {
    chunks::for_group_count(t.groups, [&]<int G>() { peel_run<G>(t, in, out, blocks); });
}

}  // namespace

}  // namespace tembris
