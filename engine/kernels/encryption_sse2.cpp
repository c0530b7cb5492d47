// The SSE2 encryption kernel (x86-64): one 16-byte XOR with a memory operand per byte of
// the block, the byte offsets cut from 64-bit loads of the block, two accumulators.
#include "engine/kernels/kernel_target.h"

#if TEMBRIS_X86_64

#include <emmintrin.h>

#include <cstring>
#include <utility>

#include "engine/kernels/fast_encryption_kernels.h"
#include "engine/kernels/narrow_batch.h"

namespace tembris {

namespace {

// Byte K of a block as a byte offset into the tables' 16-byte entries. The last eight
// bytes are cut from one 64-bit load of them (`last`), the others loaded on their own,
// so that neither the loads nor the shifts are alone in setting the pace.
template <int BYTES, int K>
TEMBRIS_ALWAYS_INLINE size_t byte_offset(const uint8_t* block, uint64_t last) {
    if constexpr (K < BYTES - 8) {
        return size_t{block[K]} * 16;
    } else {
        constexpr int shift = 8 * (K - (BYTES - 8));
        constexpr uint64_t mask = uint64_t{0xFF} << 4;
        if constexpr (shift >= 4) {
            return static_cast<size_t>((last >> (shift - 4)) & mask);
        } else {
            return static_cast<size_t>((last << (4 - shift)) & mask);
        }
    }
}

template <int BYTES, int K>
TEMBRIS_ALWAYS_INLINE void add_byte(const char* base, const uint8_t* block, uint64_t last,
                                    __m128i& even, __m128i& odd) {
    const __m128i entry = _mm_load_si128(reinterpret_cast<const __m128i*>(
        base + size_t{K} * 256 * 16 + byte_offset<BYTES, K>(block, last)));
    if constexpr (K % 2 == 0) {
        even = _mm_xor_si128(even, entry);
    } else {
        odd = _mm_xor_si128(odd, entry);
    }
}

template <int BYTES, size_t... K>
TEMBRIS_ALWAYS_INLINE __m128i encrypt_block(const char* base, const uint8_t* block,
                                            std::index_sequence<K...>) {
    uint64_t last;
    std::memcpy(&last, block + BYTES - 8, sizeof last);
    __m128i even = _mm_setzero_si128();
    __m128i odd = _mm_setzero_si128();
    (add_byte<BYTES, static_cast<int>(K)>(base, block, last, even, odd), ...);
    return _mm_xor_si128(even, odd);
}

// Blocks of 9, 12 or 15 bytes: two chunks, one 16-byte entry per byte.
template <int BYTES>
void encrypt_wide(const uint64_t* table, const uint8_t* in, uint8_t* out, size_t blocks) {
    const char* base = reinterpret_cast<const char*>(table);
    for (size_t i = 0; i < blocks; ++i) {
        const __m128i sum =
            encrypt_block<BYTES>(base, in + i * BYTES, std::make_index_sequence<BYTES>{});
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
        case 5:
            encrypt_wide<15>(t.table, in, out, blocks);
            break;
        default:
            TEMBRIS_NO_OTHER_GROUP_COUNT();
    }
}

}  // namespace tembris

#endif
