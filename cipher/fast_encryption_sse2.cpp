// The SSE2 encryption kernel (x86-64): one 16-byte XOR with a memory operand per byte of
// the block, the byte offsets cut from 64-bit loads of the block, two accumulators.
#include "cipher/kernel_target.h"

#if TEMBRIS_X86_64

#include <emmintrin.h>

#include <cstring>
#include <utility>

#include "cipher/fast_encryption_kernels.h"
#include "cipher/narrow_batch.h"

namespace tembris {

namespace {

// Byte K of a block as a byte offset into a table of 2^SCALE-byte entries; `first` holds
// bytes 0 ... 7 and `last` the last eight of BYTES.
template <int BYTES, int K, int SCALE>
inline size_t byte_offset(uint64_t first, uint64_t last) {
    constexpr uint64_t mask = uint64_t{0xFF} << SCALE;
    constexpr int shift = K < 8 ? 8 * K : 8 * (K - (BYTES - 8));
    const uint64_t word = K < 8 ? first : last;
    if constexpr (shift >= SCALE) {
        return static_cast<size_t>((word >> (shift - SCALE)) & mask);
    } else {
        return static_cast<size_t>((word << (SCALE - shift)) & mask);
    }
}

inline uint64_t load_u64(const uint8_t* p) {
    uint64_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

// Blocks of 9, 12 or 15 bytes: two chunks, one 16-byte entry per byte.
template <int BYTES>
void encrypt_wide(const uint64_t* table, const uint8_t* in, uint8_t* out, size_t blocks) {
    const char* base = reinterpret_cast<const char*>(table);
    for (size_t i = 0; i < blocks; ++i) {
        const uint8_t* block = in + i * BYTES;
        const uint64_t first = load_u64(block);
        const uint64_t last = load_u64(block + BYTES - 8);
        __m128i even = _mm_setzero_si128();
        __m128i odd = _mm_setzero_si128();
        [&]<size_t... K>(std::index_sequence<K...>) {
            (
                [&] {
                    constexpr int k = static_cast<int>(K);
                    const __m128i entry = _mm_load_si128(reinterpret_cast<const __m128i*>(
                        base + size_t{k} * 256 * 16 + byte_offset<BYTES, k, 4>(first, last)));
                    if constexpr (k % 2 == 0) {
                        even = _mm_xor_si128(even, entry);
                    } else {
                        odd = _mm_xor_si128(odd, entry);
                    }
                }(),
                ...);
        }
        (std::make_index_sequence<BYTES>{});
        const __m128i sum = _mm_xor_si128(even, odd);
        const auto c0 = static_cast<uint64_t>(_mm_cvtsi128_si64(sum));
        const auto c1 = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum)));
        // Two overlapping 8-byte stores: bytes 0 ... 7 and the last eight.
        const uint64_t tail = (c0 >> (8 * (BYTES - 8))) | (c1 << (8 * (16 - BYTES)));
        uint8_t* target = out + i * BYTES;
        std::memcpy(target, &c0, 8);
        std::memcpy(target + BYTES - 8, &tail, 8);
    }
}

// Blocks of 3 or 6 bytes: one chunk, one 8-byte entry per byte, a batch at a time.
using narrow::batch;

template <int BYTES, size_t... J, size_t... b>
TEMBRIS_ALWAYS_INLINE void encrypt_batch(const char* table, const uint8_t* in, uint8_t* out,
                                         std::index_sequence<J...>, std::index_sequence<b...>) {
    uint64_t blocks[batch] = {};
    ((blocks[J / BYTES] ^= narrow::entry_of<BYTES, static_cast<int>(J)>(table, in)), ...);
    uint64_t packed[BYTES] = {};
    (narrow::pack<BYTES, static_cast<int>(b)>(blocks[b], packed), ...);
    std::memcpy(out, packed, sizeof packed);
}

template <int BYTES>
void encrypt_narrow(const uint64_t* table, const uint8_t* in, uint8_t* out, size_t blocks) {
    const char* base = reinterpret_cast<const char*>(table);
    size_t i = 0;
    for (; i + batch <= blocks; i += batch) {
        encrypt_batch<BYTES>(base, in + i * BYTES, out + i * BYTES,
                             std::make_index_sequence<batch * BYTES>{},
                             std::make_index_sequence<batch>{});
    }
    for (; i < blocks; ++i) {
        const uint8_t* block = in + i * BYTES;
        uint64_t sum = 0;
        for (int k = 0; k < BYTES; ++k) {
            sum ^= table[size_t{256} * k + block[k]];
        }
        std::memcpy(out + i * BYTES, &sum, BYTES);
    }
}

}  // namespace

void encrypt_blocks_sse2(const EncryptionTableView& t, const uint8_t* in, uint8_t* out,
                         size_t blocks) {
    switch (t.groups) {
        case 1:
            encrypt_narrow<3>(t.table, in, out, blocks);
            break;
        case 2:
            encrypt_narrow<6>(t.table, in, out, blocks);
            break;
        case 3:
            encrypt_wide<9>(t.table, in, out, blocks);
            break;
        case 4:
            encrypt_wide<12>(t.table, in, out, blocks);
            break;
        default:
            encrypt_wide<15>(t.table, in, out, blocks);
            break;
    }
}

}  // namespace tembris

#endif
