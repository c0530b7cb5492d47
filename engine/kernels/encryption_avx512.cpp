// The AVX-512 encryption kernel, compiled for AVX-512 F, BW, VL, VBMI and GFNI and run
// only where the processor reports them all: eight blocks at a time, each plaintext byte
// and each byte of pair products spread to every lane by one byte select (VPERMI2B), its
// 8 x 8 bit matrices applied by GF2P8AFFINEQB and summed by VPTERNLOG (the table:
// gfni_encryption_layout.h).
// What keeps this code safe to link: engine/kernels/README.md.
#include "engine/kernels/kernel_target.h"

#if TEMBRIS_X86_64

// GCC 12 takes the deliberately undefined first value inside its own AVX-512 intrinsics
// (_mm512_undefined_epi32) for a variable used before it is set; the warnings point into
// <immintrin.h>, which is therefore included inside the scope. Silenced for this
// kernel's code alone, up to the end of the file.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "engine/kernels/fast_encryption_kernels.h"
#include "engine/kernels/gfni_encryption_layout.h"

namespace tembris {

namespace {

namespace layout = gfni_encryption_layout;

// The layout as constants of each group count, evaluated while compiling.
template <int G>
struct Shape {
    static constexpr int B = block_bytes_of(G);
    static constexpr int accumulators = layout::accumulators(G);
    static constexpr int streams = layout::streams(G);
    static constexpr int registers = layout::block_registers(G);
    static constexpr size_t stream_registers = layout::stream_registers(G);
    static constexpr size_t first_stream = layout::stream_at(G, 0) / layout::register_words;
    static constexpr size_t first_output = layout::output_at(G, 0) / layout::register_words;
};

TEMBRIS_ALWAYS_INLINE __mmask64 first_bytes(size_t n) {
    return n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
}

// Each byte's pairs multiplied bit by bit: bit 2u of the result is the product of pair u.
// The odd bits (and the bit that comes across from the next byte) are left as they fall.
TEMBRIS_ALWAYS_INLINE __m512i pair_products(__m512i x) {
    return _mm512_and_si512(x, _mm512_srli_epi64(x, 1));
}

// Product bytes: the even bits of `here`'s products, the even bits of `next`'s (the
// products of the following byte) moved to the odd bits.
TEMBRIS_ALWAYS_INLINE __m512i packed_products(__m512i here, __m512i next) {
    const __m512i even = _mm512_set1_epi8(0x55);
    return _mm512_ternarylogic_epi64(pair_products(here), _mm512_slli_epi64(pair_products(next), 1),
                                     even, 0xE4);
}

template <int G>
TEMBRIS_ALWAYS_INLINE __m512i select_bytes(__m512i index, __m512i lo, __m512i hi) {
    if constexpr (Shape<G>::registers == 1) {
        (void)hi;
        return _mm512_permutexvar_epi8(index, lo);
    } else {
        return _mm512_permutex2var_epi8(lo, index, hi);
    }
}

// Eight blocks as two registers of bytes (one up to 64 bytes) and their product bytes.
struct Eight {
    __m512i lo;
    __m512i hi;
    __m512i products_lo;
    __m512i products_hi;
};

// `count` (1 ... 8) blocks from `in`; nothing past them is read.
template <int G>
TEMBRIS_ALWAYS_INLINE Eight load_eight(const uint8_t* in, size_t count) {
    using S = Shape<G>;
    const size_t bytes = count * S::B;
    Eight e;
    e.lo = _mm512_maskz_loadu_epi8(first_bytes(bytes), in);
    e.products_lo = packed_products(e.lo, _mm512_maskz_loadu_epi8(first_bytes(bytes - 1), in + 1));
    if constexpr (S::registers == 2) {
        e.hi = _mm512_maskz_loadu_epi8(bytes > 64 ? first_bytes(bytes - 64) : 0, in + 64);
        e.products_hi = packed_products(
            e.hi, _mm512_maskz_loadu_epi8(bytes > 65 ? first_bytes(bytes - 65) : 0, in + 65));
    } else {
        e.hi = e.lo;
        e.products_hi = e.products_lo;
    }
    return e;
}

// NG groups of eight blocks at once, so that each stream's select index and matrices are
// loaded once for all of them; every group holds eight blocks but the last, `last` (1 ... 8).
template <int G, int NG>
TEMBRIS_ALWAYS_INLINE void encrypt_groups(const __m512i* t, const uint8_t* in, uint8_t* out,
                                          size_t last) {
    using S = Shape<G>;
    constexpr int A = S::accumulators;
    Eight e[NG];
    __m512i acc[NG][A];
    for (int n = 0; n < NG; ++n) {
        e[n] = load_eight<G>(in + 8 * S::B * static_cast<size_t>(n), n + 1 < NG ? 8 : last);
        for (int a = 0; a < A; ++a) {
            acc[n][a] = _mm512_load_si512(t + a);
        }
    }
    const __m512i* stream = t + S::first_stream;
    auto spread = [&](const __m512i& index, int s, int n) {
        return s < S::B ? select_bytes<G>(index, e[n].lo, e[n].hi)
                        : select_bytes<G>(index, e[n].products_lo, e[n].products_hi);
    };
    // Two streams to each VPTERNLOG: the accumulator and both products.
    int s = 0;
    for (; s < S::streams; s += 2) {
        const bool pair = s + 1 < S::streams;
        const __m512i* at = stream + S::stream_registers * static_cast<size_t>(s);
        const __m512i* next = at + S::stream_registers;
        const __m512i index = _mm512_load_si512(at);
        const __m512i next_index = pair ? _mm512_load_si512(next) : index;
        __m512i x[NG];
        __m512i y[NG];
        for (int n = 0; n < NG; ++n) {
            x[n] = spread(index, s, n);
            y[n] = pair ? spread(next_index, s + 1, n) : x[n];
        }
        for (int a = 0; a < A; ++a) {
            const __m512i matrix = _mm512_load_si512(at + 1 + a);
            if (pair) {
                const __m512i next_matrix = _mm512_load_si512(next + 1 + a);
                for (int n = 0; n < NG; ++n) {
                    acc[n][a] = _mm512_ternarylogic_epi64(
                        acc[n][a], _mm512_gf2p8affine_epi64_epi8(x[n], matrix, 0),
                        _mm512_gf2p8affine_epi64_epi8(y[n], next_matrix, 0), 0x96);
                }
            } else {
                for (int n = 0; n < NG; ++n) {
                    acc[n][a] =
                        _mm512_xor_si512(acc[n][a], _mm512_gf2p8affine_epi64_epi8(x[n], matrix, 0));
                }
            }
        }
    }

    const __m512i* back = t + S::first_output;
    for (int n = 0; n < NG; ++n) {
        const size_t bytes = (n + 1 < NG ? 8 : last) * S::B;
        uint8_t* to = out + 8 * S::B * static_cast<size_t>(n);
        const __m512i other = acc[n][A - 1];
        _mm512_mask_storeu_epi8(to, first_bytes(bytes),
                                select_bytes<G>(_mm512_load_si512(back), acc[n][0], other));
        if constexpr (S::registers == 2) {
            _mm512_mask_storeu_epi8(to + 64, bytes > 64 ? first_bytes(bytes - 64) : 0,
                                    select_bytes<G>(_mm512_load_si512(back + 1), acc[n][0], other));
        }
    }
}

template <int G>
void encrypt_run(const uint64_t* table, const uint8_t* in, uint8_t* out, size_t blocks) {
    const auto* t = reinterpret_cast<const __m512i*>(table);
    constexpr size_t bytes = Shape<G>::B;
    size_t i = 0;
    for (; i + 24 <= blocks; i += 24) {
        encrypt_groups<G, 3>(t, in + i * bytes, out + i * bytes, 8);
    }
    for (; i < blocks; i += 8) {
        const size_t count = blocks - i < 8 ? blocks - i : 8;
        encrypt_groups<G, 1>(t, in + i * bytes, out + i * bytes, count);
    }
}

}  // namespace

void encrypt_blocks_avx512(const EncryptionTableView& t, const uint8_t* in, uint8_t* out,
                           size_t blocks) {
    switch (t.groups) {
        case 1:
            encrypt_run<1>(t.table, in, out, blocks);
            break;
        case 2:
            encrypt_run<2>(t.table, in, out, blocks);
            break;
        case 3:
            encrypt_run<3>(t.table, in, out, blocks);
            break;
        case 4:
            encrypt_run<4>(t.table, in, out, blocks);
            break;
        case 5:
            encrypt_run<5>(t.table, in, out, blocks);
            break;
        default:
            TEMBRIS_NO_OTHER_GROUP_COUNT();
    }
}

}  // namespace tembris

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif
