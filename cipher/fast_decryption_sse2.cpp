// The SSE2 decryption kernel (x86-64, where SSE2 is always there): the decoding state and
// the block share in 128-bit registers, several blocks in flight.
#include "cipher/x86_64.h"

#if TEMBRIS_X86_64

#include <emmintrin.h>

#include <cstring>
#include <utility>

#include "cipher/decryption_layout.h"
#include "cipher/fast_decryption_kernels.h"

namespace tembris {

namespace {

namespace layout = decryption_layout;

// Field (x >> SHIFT) & (2^BITS - 1), already multiplied by 2^SCALE: a byte offset into a
// table of 2^SCALE-byte entries, one shift and one AND.
template <int SHIFT, int BITS, int SCALE>
inline size_t scaled_field(uint64_t x) {
    constexpr uint64_t mask = ((uint64_t{1} << BITS) - 1) << SCALE;
    if constexpr (SHIFT >= SCALE) {
        return static_cast<size_t>((x >> (SHIFT - SCALE)) & mask);
    } else {
        return static_cast<size_t>((x << (SCALE - SHIFT)) & mask);
    }
}

inline uint64_t load_u64(const uint8_t* p) {
    uint64_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

inline __m128i load_entry(const char* p) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}

// Two state chunks: the byte tables' 16-byte entries XORed into one register, two
// accumulators so that the fifteen loads do not wait on one another.
template <int G>
inline __m128i reverted_two_chunks(const uint64_t* bytes_table, const uint8_t* block) {
    constexpr int B = layout::block_bytes(G);
    const uint64_t first = load_u64(block);
    const uint64_t last = load_u64(block + B - 8);
    const char* base = reinterpret_cast<const char*>(bytes_table);
    __m128i even = _mm_setzero_si128();
    __m128i odd = _mm_setzero_si128();
    [&]<size_t... K>(std::index_sequence<K...>) {
        (
            [&] {
                constexpr int k = static_cast<int>(K);
                size_t offset;
                if constexpr (k < 8) {
                    offset = scaled_field<8 * k, 8, 4>(first);
                } else {
                    offset = scaled_field<8 * (k - (B - 8)), 8, 4>(last);
                }
                const __m128i entry = load_entry(base + size_t{k} * 256 * 16 + offset);
                if constexpr (k % 2 == 0) {
                    even = _mm_xor_si128(even, entry);
                } else {
                    odd = _mm_xor_si128(odd, entry);
                }
            }(),
            ...);
    }
    (std::make_index_sequence<B>{});
    return _mm_xor_si128(even, odd);
}

// The decrypted block from its two chunks, as two overlapping 8-byte stores.
template <int BYTES>
inline void store_two_chunks(uint64_t c0, uint64_t c1, uint8_t* out) {
    const uint64_t last = (c0 >> (8 * (BYTES - 8))) | (c1 << (8 * (16 - BYTES)));
    std::memcpy(out, &c0, 8);
    std::memcpy(out + BYTES - 8, &last, 8);
}

// G >= 3: state [chunk 0 | chunk 1] and block [chunk 0 | chunk 1], one register each.
template <int G, int NB>
inline void decrypt_wide(const DecryptionTableView& t, const uint8_t* in, uint8_t* out) {
    constexpr int B = layout::block_bytes(G);
    const char* steps = reinterpret_cast<const char*>(t.steps);
    __m128i state[NB];
    __m128i block[NB];
    for (int b = 0; b < NB; ++b) {
        state[b] = reverted_two_chunks<G>(t.bytes, in + b * B);
        block[b] = _mm_setzero_si128();
    }
    [&]<size_t... M>(std::index_sequence<M...>) {
        (
            [&] {
                constexpr int m = static_cast<int>(M);
                for (int b = 0; b < NB; ++b) {
                    if constexpr (m == layout::last_step_of_chunk_0 + 1) {
                        state[b] = _mm_shuffle_epi32(state[b], 0x4E);  // chunk 1 first
                    }
                    const uint64_t read = static_cast<uint64_t>(_mm_cvtsi128_si64(state[b]));
                    const char* entry =
                        steps + size_t{m} * layout::slot_values * 32 +
                        scaled_field<layout::slot_shift(m), layout::slot_bits, 5>(read);
                    state[b] = _mm_xor_si128(state[b], load_entry(entry));
                    block[b] = _mm_xor_si128(block[b], load_entry(entry + 16));
                }
            }(),
            ...);
    }
    (std::make_index_sequence<layout::steps(G)>{});
    for (int b = 0; b < NB; ++b) {
        const auto c0 = static_cast<uint64_t>(_mm_cvtsi128_si64(block[b]));
        const auto c1 =
            static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(block[b], block[b])));
        store_two_chunks<B>(c0, c1, out + b * B);
    }
}

// G <= 2: one state chunk and one block chunk, held together as [state | block].
template <int G, int NB>
inline void decrypt_narrow(const DecryptionTableView& t, const uint8_t* in, uint8_t* out) {
    constexpr int B = layout::block_bytes(G);
    const char* steps = reinterpret_cast<const char*>(t.steps);
    __m128i both[NB];
    for (int b = 0; b < NB; ++b) {
        uint64_t state = 0;
        for (int k = 0; k < B; ++k) {
            state ^= t.bytes[size_t{256} * k + in[b * B + k]];
        }
        both[b] = _mm_cvtsi64_si128(static_cast<long long>(state));
    }
    [&]<size_t... M>(std::index_sequence<M...>) {
        (
            [&] {
                constexpr int m = static_cast<int>(M);
                for (int b = 0; b < NB; ++b) {
                    const uint64_t read = static_cast<uint64_t>(_mm_cvtsi128_si64(both[b]));
                    const char* entry =
                        steps + size_t{m} * layout::slot_values * 16 +
                        scaled_field<layout::slot_shift(m), layout::slot_bits, 4>(read);
                    both[b] = _mm_xor_si128(both[b], load_entry(entry));
                }
            }(),
            ...);
    }
    (std::make_index_sequence<layout::steps(G)>{});
    for (int b = 0; b < NB; ++b) {
        const auto c =
            static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(both[b], both[b])));
        std::memcpy(out + b * B, &c, B);
    }
}

template <int G, int NB>
inline void decrypt_side_by_side(const DecryptionTableView& t, const uint8_t* in, uint8_t* out) {
    if constexpr (G >= 3) {
        decrypt_wide<G, NB>(t, in, out);
    } else {
        decrypt_narrow<G, NB>(t, in, out);
    }
}

template <int G>
void decrypt_run(const DecryptionTableView& t, const uint8_t* in, uint8_t* out, size_t blocks) {
    constexpr int side = G >= 3 ? 6 : 8;
    constexpr size_t stride = layout::block_bytes(G);
    size_t i = 0;
    for (; i + side <= blocks; i += side) {
        decrypt_side_by_side<G, side>(t, in + i * stride, out + i * stride);
    }
    for (; i < blocks; ++i) {
        decrypt_side_by_side<G, 1>(t, in + i * stride, out + i * stride);
    }
}

}  // namespace

void decrypt_blocks_sse2(const DecryptionTableView& t, const uint8_t* in, uint8_t* out,
                         size_t blocks) {
    switch (t.groups) {
        case 1:
            decrypt_run<1>(t, in, out, blocks);
            break;
        case 2:
            decrypt_run<2>(t, in, out, blocks);
            break;
        case 3:
            decrypt_run<3>(t, in, out, blocks);
            break;
        case 4:
            decrypt_run<4>(t, in, out, blocks);
            break;
        default:
            decrypt_run<5>(t, in, out, blocks);
            break;
    }
}

}  // namespace tembris

#endif
