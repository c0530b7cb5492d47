// The AVX2 encryption kernel for 120-bit blocks, compiled for AVX2 and BMI2 and run only
// where the processor reports both. Its table (see fast_encryption_kernels.h) keeps the
// byte tables for bytes 0 ... 5 and looks the other 72 bits up three pairs at a time:
// 36 KiB, close to the 32 KiB of the L1 data cache, where the 61 KiB of fifteen byte
// tables miss it on about every other lookup and the line fills set the pace. Each lookup is one
// rotate (rorx, which leaves its source alone), one AND and one XOR with a memory operand.
// What keeps this code safe to link: engine/kernels/README.md.
#include "engine/kernels/kernel_target.h"

#if TEMBRIS_X86_64

#include <immintrin.h>

#include <cstring>
#include <utility>

#include "cipher/group_count.h"
#include "engine/kernels/fast_encryption_kernels.h"

namespace tembris {

namespace {

namespace layout = split_layout;

constexpr int bytes = layout::block_bytes;

// The layout of chunk C as constants, evaluated while compiling: no code of the layout's
// functions is made here.
template <int C>
constexpr int start_of = layout::chunk_start(C);
template <int C>
constexpr int width_of = layout::chunk_bits(C);
template <int C>
constexpr size_t entries_of = layout::entry_byte_offset(C);

TEMBRIS_ALWAYS_INLINE uint64_t load_u64(const uint8_t* p) {
    uint64_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

// Written out rather than taken from <bit>, whose templates other sources share.
template <int R>
TEMBRIS_ALWAYS_INLINE uint64_t rotate_right(uint64_t x) {
    static_assert(R > 0 && R < 64);
    return (x >> R) | (x << (64 - R));
}

// Chunk C of the block as a byte offset into its table of 16-byte entries. `low` holds
// bits 0 ... 63 of the block, `high` bits 56 ... 119 (its last eight bytes); a chunk is
// cut from the one that holds it whole.
template <int C>
TEMBRIS_ALWAYS_INLINE size_t entry_offset(uint64_t low, uint64_t high) {
    constexpr int start = start_of<C>;
    constexpr int width = width_of<C>;
    constexpr bool in_high = start + width > 64;
    constexpr int shift = in_high ? start - 8 * (bytes - 8) : start;
    constexpr uint64_t mask = ((uint64_t{1} << width) - 1) << 4;
    const uint64_t word = in_high ? high : low;
    // Rotated so that the chunk sits at bits 4 ... 4 + width - 1 (times 16); the bits
    // that come round from either end fall outside the mask.
    if constexpr (shift == 4) {
        return static_cast<size_t>(word & mask);
    } else {
        return static_cast<size_t>(rotate_right<(shift + 60) % 64>(word) & mask);
    }
}

// Keeps the compiler from regrouping the XORs of an accumulator into more registers
// and so more XORs: one XOR with memory a lookup.
TEMBRIS_ALWAYS_INLINE void keep(__m128i& sum) { asm("" : "+x"(sum)); }

template <size_t... C>
TEMBRIS_ALWAYS_INLINE __m128i encrypt_block(const char* table, const uint8_t* block, uint64_t low,
                                            std::index_sequence<C...>) {
    const uint64_t high = load_u64(block + bytes - 8);
    // Chunks 0 and 1 start the two sums; the others go to them in turn.
    __m128i sums[2] = {_mm_load_si128(reinterpret_cast<const __m128i*>(table + entries_of<0> +
                                                                       entry_offset<0>(low, high))),
                       _mm_load_si128(reinterpret_cast<const __m128i*>(
                           table + entries_of<1> + entry_offset<1>(low, high)))};
    ((sums[C % 2] =
          _mm_xor_si128(sums[C % 2], _mm_load_si128(reinterpret_cast<const __m128i*>(
                                         table + entries_of<static_cast<int>(C + 2)> +
                                         entry_offset<static_cast<int>(C + 2)>(low, high)))),
      keep(sums[C % 2])),
     ...);
    return _mm_xor_si128(sums[0], sums[1]);
}

}  // namespace

void encrypt_blocks_avx2(const EncryptionTableView& t, const uint8_t* in, uint8_t* out,
                         size_t blocks) {
    if (t.groups != most_groups) {
        TEMBRIS_NO_OTHER_GROUP_COUNT();
    }
    if (blocks == 0) {
        return;
    }
    const char* table = reinterpret_cast<const char*>(t.table);
    constexpr auto chunks = std::make_index_sequence<layout::chunk_count - 2>{};
    // Every block but the last is stored as 16 bytes, its sixteenth on the first byte of
    // the next block, which that block's own store then covers. Where `in` is `out` that
    // byte is still to be read, so the next block's first eight bytes are loaded before
    // the store. The last block ends the run: two overlapping 8-byte stores inside it.
    uint64_t low = load_u64(in);
    size_t i = 0;
    for (; i + 1 < blocks; ++i) {
        const __m128i sum = encrypt_block(table, in + i * bytes, low, chunks);
        low = load_u64(in + (i + 1) * bytes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * bytes), sum);
    }
    const __m128i sum = encrypt_block(table, in + i * bytes, low, chunks);
    const auto c0 = static_cast<uint64_t>(_mm_cvtsi128_si64(sum));
    const auto c1 = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum)));
    const uint64_t tail = (c0 >> (8 * (bytes - 8))) | (c1 << (8 * (16 - bytes)));
    uint8_t* target = out + i * bytes;
    std::memcpy(target, &c0, 8);
    std::memcpy(target + bytes - 8, &tail, 8);
}

}  // namespace tembris

#endif
