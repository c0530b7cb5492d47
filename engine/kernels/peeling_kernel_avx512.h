// The AVX-512 peeling kernel's body, compiled for AVX-512 F, BW, VL, VBMI and GFNI and run
// only where the processor reports them all: 512 blocks at once, one block a bit lane.
// Eight blocks at a time, the start (a linear map of the ciphertext) is made with GFNI
// (as encryption's AVX-512 kernel makes the ciphertext) and its bits transposed, so that
// register p holds state bit p of every block; the steps then run as fixed XOR lists of
// the table's program (sliced_peeling_layout.h), the same for all 512 blocks, and the
// block bits are transposed back. Decryption and the attack peel with the same code: a
// source that includes this file first names, in tembris's unnamed namespace, `reads`
// (the state bits each step reads: 3 or 2) and `steps_of(G)`, then defines its entry over
// peel_sliced_blocks. Everything here has internal linkage (README.md).
#pragma once

// GCC 12 takes the deliberately undefined first value inside its own AVX-512 intrinsics
// (_mm512_undefined_epi32) for a variable used before it is set; the warnings point into
// <immintrin.h>, which is therefore included inside the scope. Silenced for this body
// alone, up to its end; the source that includes it keeps both warnings.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cipher/group_count.h"
#include "engine/kernels/kernel_target.h"
#include "engine/kernels/sliced_peeling_layout.h"

namespace tembris {

namespace {

namespace sliced = sliced_peeling_layout;

template <int G>
struct Sliced {
    static constexpr int B = block_bytes_of(G);
    static constexpr int L = block_length_of(G);
    static constexpr int chunks = sliced::chunks(G);
    static constexpr int registers = sliced::block_registers(G);
    static constexpr size_t stream_registers = sliced::start_stream_registers(G);
    static constexpr size_t first_stream = sliced::first_stream(G);
    static constexpr size_t first_output = sliced::first_output(G);
    static constexpr size_t first_program_word = sliced::first_program_word(G);
    static constexpr int steps = steps_of(G);
    // The last eight-block register holds this many bytes of the eight blocks.
    static constexpr int last_register_bytes = 8 * B - 64 * (registers - 1);
};

// Byte-select indices, made while compiling.
struct ByteIndex {
    uint8_t bytes[64];
};

// The 8 x 8 byte transpose in every 64-bit lane: byte 8y + x from byte 8x + y; reversed,
// byte 8y + x from byte 8 (7 - x) + y.
constexpr ByteIndex byte_transpose_index(bool reversed) {
    ByteIndex index{};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            index.bytes[8 * y + x] = static_cast<uint8_t>(8 * (reversed ? 7 - x : x) + y);
        }
    }
    return index;
}

template <bool REVERSED>
constexpr ByteIndex byte_transpose = byte_transpose_index(REVERSED);

TEMBRIS_ALWAYS_INLINE __m512i load_index(const ByteIndex& index) {
    return _mm512_loadu_si512(index.bytes);
}

// Byte b of every lane set to 1 << b: applied by GF2P8AFFINEQB with a lane as the matrix,
// it transposes that lane's 8 x 8 bits with its bytes in reverse order.
TEMBRIS_ALWAYS_INLINE __m512i bit_transpose(__m512i lanes) {
    return _mm512_gf2p8affine_epi64_epi8(_mm512_set1_epi64(0x8040201008040201), lanes, 0);
}

TEMBRIS_ALWAYS_INLINE __mmask64 first_bytes(int n) {
    return n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
}

template <int G>
TEMBRIS_ALWAYS_INLINE __m512i select_bytes(__m512i index, __m512i lo, __m512i hi) {
    if constexpr (Sliced<G>::registers == 1) {
        (void)hi;
        return _mm512_permutexvar_epi8(index, lo);
    } else {
        return _mm512_permutex2var_epi8(lo, index, hi);
    }
}

// Registers r[0], r[stride], ... r[7 stride] as an 8 x 8 matrix of 64-bit words,
// transposed: word q of register i becomes word i of register q. Three rounds exchange
// the off-diagonal blocks of 4, 2 and 1 words.
template <int D>
TEMBRIS_ALWAYS_INLINE void exchange_blocks(__m512i* r, size_t stride) {
    const __m512i take_a =
        _mm512_set_epi64((7 & D) ? 8 + 7 - D : 7, (6 & D) ? 8 + 6 - D : 6, (5 & D) ? 8 + 5 - D : 5,
                         (4 & D) ? 8 + 4 - D : 4, (3 & D) ? 8 + 3 - D : 3, (2 & D) ? 8 + 2 - D : 2,
                         (1 & D) ? 8 + 1 - D : 1, 0);
    const __m512i take_b =
        _mm512_set_epi64((7 & D) ? 8 + 7 : 7 + D, (6 & D) ? 8 + 6 : 6 + D, (5 & D) ? 8 + 5 : 5 + D,
                         (4 & D) ? 8 + 4 : 4 + D, (3 & D) ? 8 + 3 : 3 + D, (2 & D) ? 8 + 2 : 2 + D,
                         (1 & D) ? 8 + 1 : 1 + D, D);
    for (size_t x = 0; x < 8; ++x) {
        if ((x & D) == 0) {
            const __m512i a = r[x * stride];
            const __m512i b = r[(x + D) * stride];
            r[x * stride] = _mm512_permutex2var_epi64(a, take_a, b);
            r[(x + D) * stride] = _mm512_permutex2var_epi64(a, take_b, b);
        }
    }
}

TEMBRIS_ALWAYS_INLINE void transpose_words(__m512i* r, size_t stride) {
    exchange_blocks<4>(r, stride);
    exchange_blocks<2>(r, stride);
    exchange_blocks<1>(r, stride);
}

// 64 registers as a 64 x 64 matrix of bytes, transposed in place: byte y of register x
// becomes byte x of register 8 (y % 8) + y / 8 (sliced_peeling_layout.h's
// state_register). REVERSED takes byte y from register x ^ 7 instead of x.
template <bool REVERSED>
void transpose_bytes(__m512i* r) {
    for (size_t X = 0; X < 8; ++X) {
        transpose_words(r + 8 * X, 1);
    }
    const __m512i index = load_index(byte_transpose<REVERSED>);
    for (size_t i = 0; i < 64; ++i) {
        r[i] = _mm512_permutexvar_epi8(index, r[i]);
    }
    for (size_t Y = 0; Y < 8; ++Y) {
        transpose_words(r + Y, 8);
    }
}

// Eight blocks from `in` into the state's registers g of each chunk: the start made with
// GFNI (lane o: state byte o of blocks 7 ... 0), then each lane's bits transposed (byte
// p: state bit p of the eight blocks, block q at bit q).
template <int G>
TEMBRIS_ALWAYS_INLINE void start_eight(const __m512i* t, const uint8_t* in, __m512i* state,
                                       size_t g) {
    using S = Sliced<G>;
    const __m512i lo = S::registers == 1 ? _mm512_maskz_loadu_epi8(first_bytes(8 * S::B), in)
                                         : _mm512_loadu_si512(in);
    const __m512i hi = S::registers == 2
                           ? _mm512_maskz_loadu_epi8(first_bytes(S::last_register_bytes), in + 64)
                           : lo;
    __m512i acc[S::chunks];
    for (int c = 0; c < S::chunks; ++c) {
        acc[c] = _mm512_load_si512(t + c);
    }
    const __m512i* stream = t + S::first_stream;
    auto term = [&](int i, int c) {
        const __m512i* at = stream + S::stream_registers * static_cast<size_t>(i);
        const __m512i x = select_bytes<G>(_mm512_load_si512(at), lo, hi);
        return _mm512_gf2p8affine_epi64_epi8(x, _mm512_load_si512(at + 1 + c), 0);
    };
    int i = 0;
    for (; i + 1 < S::B; i += 2) {
        for (int c = 0; c < S::chunks; ++c) {
            acc[c] = _mm512_ternarylogic_epi64(acc[c], term(i, c), term(i + 1, c), 0x96);
        }
    }
    if (i < S::B) {
        for (int c = 0; c < S::chunks; ++c) {
            acc[c] = _mm512_xor_si512(acc[c], term(i, c));
        }
    }
    for (int c = 0; c < S::chunks; ++c) {
        state[64 * c + g] = bit_transpose(acc[c]);
    }
}

// Word k of the program. The table is written as 64-bit words, so the program's 32-bit
// words are copied out of it, never read through a pointer of their own type.
TEMBRIS_ALWAYS_INLINE uint32_t program_word(const char* program, size_t k) {
    uint32_t word;
    std::memcpy(&word, program + sizeof word * k, sizeof word);
    return word;
}

// The XOR of `n` slot registers named by byte offsets (program words from `terms` on),
// added to `acc`.
TEMBRIS_ALWAYS_INLINE __m512i pull(__m512i acc, const char* slots, const char* program,
                                   size_t terms, uint32_t n) {
    __m512i other = _mm512_setzero_si512();
    auto slot = [&](uint32_t k) {
        return _mm512_load_si512(
            reinterpret_cast<const __m512i*>(slots + program_word(program, terms + k)));
    };
    uint32_t k = 0;
    for (; k + 4 <= n; k += 4) {
        acc = _mm512_ternarylogic_epi64(acc, slot(k), slot(k + 1), 0x96);
        other = _mm512_ternarylogic_epi64(other, slot(k + 2), slot(k + 3), 0x96);
    }
    for (; k < n; ++k) {
        acc = _mm512_xor_si512(acc, slot(k));
    }
    return _mm512_xor_si512(acc, other);
}

// The steps and the block bits: each step's bits pulled from the slots of the steps
// before it, its selectors x and y (decryption: the triple's two differences; the attack:
// its pair itself) and the slots it leaves; then every block bit into register p.
template <int G>
TEMBRIS_ALWAYS_INLINE void run_program(const uint64_t* table, __m512i* state, __m512i* slots) {
    using S = Sliced<G>;
    const auto* program = reinterpret_cast<const char*>(table + S::first_program_word);
    size_t at = 0;  // the next program word
    const char* from = reinterpret_cast<const char*>(slots);
    const char* bits = reinterpret_cast<const char*>(state);
    slots[0] = _mm512_set1_epi64(-1);
    for (int s = 0; s < S::steps; ++s) {
        __m512i read[reads];
        for (int r = 0; r < reads; ++r) {
            const uint32_t place = program_word(program, at);
            const uint32_t n = program_word(program, at + 1);
            read[r] = pull(_mm512_load_si512(reinterpret_cast<const __m512i*>(bits + place)), from,
                           program, at + 2, n);
            at += 2 + n;
        }
        __m512i x;
        __m512i y;
        __m512i* out = slots + 8 * (s + 1);
        if constexpr (reads == 3) {
            x = _mm512_xor_si512(read[0], read[1]);
            y = _mm512_xor_si512(read[1], read[2]);
            out[0] = _mm512_ternarylogic_epi64(read[0], read[1], read[2], 0x96);
        } else {
            x = read[0];
            y = read[1];
        }
        const __m512i both = _mm512_and_si512(x, y);
        out[1] = x;
        out[2] = y;
        out[3] = _mm512_xor_si512(x, y);
        out[4] = both;
        out[5] = _mm512_andnot_si512(y, x);  // x ^ xy
        out[6] = _mm512_andnot_si512(x, y);  // y ^ xy
        out[7] = _mm512_or_si512(x, y);      // x ^ y ^ xy
    }
    for (int b = 0; b < S::L; ++b) {
        const uint32_t n = program_word(program, at);
        state[b] = pull(_mm512_setzero_si512(), from, program, at + 1, n);
        at += 1 + n;
    }
    for (int b = S::L; b < 64 * S::chunks; ++b) {
        state[b] = _mm512_setzero_si512();
    }
}

// The register that the 64 x 64 byte transpose leaves group g of eight blocks in: the
// layout's state_register, written out here rather than shared (README.md).
TEMBRIS_ALWAYS_INLINE size_t register_of_group(size_t g) { return 8 * (g % 8) + g / 8; }
static_assert(sliced::state_register(0) == 0 && sliced::state_register(1) == 8 &&
              sliced::state_register(8) == 1 && sliced::state_register(63) == 63 &&
              sliced::state_register(13) == 8 * 5 + 1);

// Eight blocks back from the state's transposed registers to `out`.
template <int G>
TEMBRIS_ALWAYS_INLINE void finish_eight(const __m512i* t, const __m512i* state, uint8_t* out,
                                        size_t g) {
    using S = Sliced<G>;
    const size_t place = register_of_group(g);
    const __m512i lo = bit_transpose(state[place]);
    const __m512i hi = S::chunks == 2 ? bit_transpose(state[64 + place]) : lo;
    const __m512i* back = t + S::first_output;
    const __m512i first = select_bytes<G>(_mm512_load_si512(back), lo, hi);
    if constexpr (S::registers == 1) {
        _mm512_mask_storeu_epi8(out, first_bytes(8 * S::B), first);
    } else {
        _mm512_storeu_si512(out, first);
        _mm512_mask_storeu_epi8(out + 64, first_bytes(S::last_register_bytes),
                                select_bytes<G>(_mm512_load_si512(back + 1), lo, hi));
    }
}

// Room for one run: the state (then the block bits) and the slots of every step.
template <int G>
struct Scratch {
    alignas(64) __m512i state[128];
    alignas(64) __m512i slots[8 * (Sliced<G>::steps + 1)];
};

// 512 blocks of 3G bytes from `in` to `out` (`in` may equal `out`).
template <int G>
void peel_sliced_run(const uint64_t* table, const uint8_t* in, uint8_t* out, Scratch<G>& scratch) {
    using S = Sliced<G>;
    const auto* t = reinterpret_cast<const __m512i*>(table);
    for (size_t g = 0; g < 64; ++g) {
        start_eight<G>(t, in + 8 * g * S::B, scratch.state, g);
    }
    for (int c = 0; c < S::chunks; ++c) {
        transpose_bytes<false>(scratch.state + 64 * c);
    }
    run_program<G>(table, scratch.state, scratch.slots);
    for (int c = 0; c < S::chunks; ++c) {
        transpose_bytes<true>(scratch.state + 64 * c);
    }
    for (size_t g = 0; g < 64; ++g) {
        finish_eight<G>(t, scratch.state, out + 8 * g * S::B, g);
    }
}

// What a call did: whole runs of 512 blocks (the rest are for another kernel).
struct SlicedDone {
    size_t blocks;
    size_t bytes;
};

template <int G>
SlicedDone peel_sliced(const uint64_t* table, const uint8_t* in, uint8_t* out, size_t blocks) {
    constexpr size_t run = sliced::run_blocks;
    constexpr size_t stride = run * Sliced<G>::B;
    const size_t runs = blocks / run;
    if (runs == 0) {
        return {0, 0};
    }
    Scratch<G> scratch;
    for (size_t i = 0; i < runs; ++i) {
        peel_sliced_run<G>(table, in + i * stride, out + i * stride, scratch);
    }
    return {runs * run, runs * stride};
}

SlicedDone peel_sliced_blocks(int groups, const uint64_t* table, const uint8_t* in, uint8_t* out,
                              size_t blocks) {
    switch (groups) {
        case 1:
            return peel_sliced<1>(table, in, out, blocks);
        case 2:
            return peel_sliced<2>(table, in, out, blocks);
        case 3:
            return peel_sliced<3>(table, in, out, blocks);
        case 4:
            return peel_sliced<4>(table, in, out, blocks);
        case 5:
            return peel_sliced<5>(table, in, out, blocks);
        default:
            TEMBRIS_NO_OTHER_GROUP_COUNT();
    }
}

}  // namespace

}  // namespace tembris

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
