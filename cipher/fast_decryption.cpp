// Table-driven block decryption: building the tables from the private key and the kernel.
#include "cipher/fast_decryption.h"

#include <algorithm>
#include <utility>

#include "cipher/block_chunks.h"
#include "cipher/pair_mapping.h"
#include "cipher/triple_decoding.h"

namespace tembris {

namespace {

constexpr int slots_per_chunk = 10;  // 6-bit slots; the top 4 bits of a chunk stay zero

constexpr int slot_shift(int m) { return 6 * (m % slots_per_chunk); }
constexpr int state_chunks(int steps) { return (steps + slots_per_chunk - 1) / slots_per_chunk; }

// Where column c of a 1 x L vector lives in the decoding state (a = L / 3).
int state_bit(int c, int a) {
    const int n = c % a;  // column triple
    const int slot = c / a;
    const int m = n / 2;  // peeling step
    return 64 * (m / slots_per_chunk) + slot_shift(m) + 3 * (n % 2) + slot;
}

// Row `row` of a matrix with L columns, moved into the decoding state.
void row_to_state(const BitMatrix& M, int row, int L, std::vector<uint64_t>& scratch,
                  uint64_t* state) {
    chunks::row_to_chunks(M, row, scratch.data());
    for (int c = 0; c < L; ++c) {
        if (chunks::bit_of(scratch.data(), c)) {
            chunks::set_bit(state, state_bit(c, L / 3));
        }
    }
}

template <int G>
struct Shape {
    static constexpr int L = 24 * G;
    static constexpr int bytes = 3 * G;
    static constexpr int width = chunks::chunks_for_bits(L);  // chunks of a block
    static constexpr int steps = 4 * G;                       // two triples per step
    static constexpr int state = state_chunks(steps);
};

struct Tables {
    const uint64_t* reverted;
    const uint64_t* peel;
    const uint64_t* output;
};

template <int G, int M, int NB>
inline void peel_step(const Tables& t, uint64_t (&state)[NB][Shape<G>::state],
                      uint64_t (&acc)[NB][Shape<G>::width]) {
    constexpr int S = Shape<G>::state;
    constexpr int W = Shape<G>::width;
    constexpr int chunk = M / slots_per_chunk;
    for (int b = 0; b < NB; ++b) {
        const auto value = static_cast<int>((state[b][chunk] >> slot_shift(M)) & 63u);
        const uint64_t* removed = t.peel + (M * 64 + value) * S;
        // Earlier chunks hold only slots that no later step reads.
        for (int c = chunk; c < S; ++c) {
            state[b][c] ^= removed[c];
        }
        const uint64_t* decoded = t.output + (M * 64 + value) * W;
        for (int c = 0; c < W; ++c) {
            acc[b][c] ^= decoded[c];
        }
    }
}

template <int G, int NB, size_t... M>
inline void peel_all(const Tables& t, uint64_t (&state)[NB][Shape<G>::state],
                     uint64_t (&acc)[NB][Shape<G>::width], std::index_sequence<M...>) {
    (peel_step<G, static_cast<int>(M), NB>(t, state, acc), ...);
}

// NB independent blocks side by side, so that their peeling chains overlap in time.
template <int G, int NB>
inline void decrypt_side_by_side(const Tables& t, const uint8_t* in, uint8_t* out) {
    using Sh = Shape<G>;
    uint64_t state[NB][Sh::state] = {};
    uint64_t acc[NB][Sh::width] = {};
    for (int k = 0; k < Sh::bytes; ++k) {
        for (int b = 0; b < NB; ++b) {
            const uint64_t* entry = t.reverted + ((k << 8) + in[b * Sh::bytes + k]) * Sh::state;
            for (int c = 0; c < Sh::state; ++c) {
                state[b][c] ^= entry[c];
            }
        }
    }
    peel_all<G, NB>(t, state, acc, std::make_index_sequence<Sh::steps>{});
    for (int b = 0; b < NB; ++b) {
        chunks::store_bytes<Sh::bytes>(acc[b], out + b * Sh::bytes);
    }
}

template <int G>
void decrypt_kernel(const Tables& t, const uint8_t* in, uint8_t* out, size_t blocks) {
    constexpr int side = 8;
    constexpr size_t stride = Shape<G>::bytes;
    size_t i = 0;
    for (; i + side <= blocks; i += side) {
        decrypt_side_by_side<G, side>(t, in + i * stride, out + i * stride);
    }
    for (; i < blocks; ++i) {
        decrypt_side_by_side<G, 1>(t, in + i * stride, out + i * stride);
    }
}

}  // namespace

bool FastDecryptor::supports(const Crypto& C) {
    const int L = C.unpadded_length;
    return L % 24 == 0 && L >= 24 && L <= 120 && C.padded_length == L;
}

FastDecryptor::FastDecryptor(const Crypto& C) : groups_(C.unpadded_length / 24) {
    const int L = 24 * groups_;
    const int a = L / 3;
    const int width = chunks::chunks_for_bits(L);
    const int steps = 4 * groups_;
    const int S = state_chunks(steps);
    const int bytes = block_bytes();
    std::vector<uint64_t> scratch(width);
    std::vector<uint64_t> second(S);

    // Ciphertext byte k, value v: the XOR of rows 8k + t of key_M_inverse, t a set bit of v.
    reverted_.assign(static_cast<size_t>(bytes) * 256 * S, 0);
    for (int k = 0; k < bytes; ++k) {
        uint64_t* base = reverted_.data() + static_cast<size_t>(k) * 256 * S;
        for (int t = 0; t < 8; ++t) {
            row_to_state(*C.key_M_inverse, 8 * k + t, L, scratch, base + (1 << t) * S);
        }
        for (int v = 1; v < 256; ++v) {
            const int low = v & -v;
            if (v != low) {
                for (int c = 0; c < S; ++c) {
                    base[v * S + c] = base[(v ^ low) * S + c] ^ base[low * S + c];
                }
            }
        }
    }

    // Step m decodes triples 2m and 2m + 1; the second is read after the first's row is
    // removed, exactly as one triple at a time would read it.
    const BitMatrix& T = *C.key_T_with_noise;
    peel_.assign(static_cast<size_t>(steps) * 64 * S, 0);
    // What step m decodes from each value it reads: the two offsets, first and second bit
    // each, in bits 0 ... 3 and the two X bits in bits 4 and 5.
    std::vector<uint8_t> decoded(static_cast<size_t>(steps) * 64);
    for (int m = 0; m < steps; ++m) {
        const int n = 2 * m;
        for (int value = 0; value < 64; ++value) {
            const int u1 = value & 1, v1 = (value >> 1) & 1, w1 = (value >> 2) & 1;
            const int o1 = decoded_offset(u1, v1, w1);
            const int row1 = 4 * n + o1;
            const int u2 = ((value >> 3) & 1) ^ T.test_bit_set(row1, n + 1);
            const int v2 = ((value >> 4) & 1) ^ T.test_bit_set(row1, a + n + 1);
            const int w2 = ((value >> 5) & 1) ^ T.test_bit_set(row1, 2 * a + n + 1);
            const int o2 = decoded_offset(u2, v2, w2);
            const int row2 = 4 * (n + 1) + o2;
            const int info = first_bit_of_offset(static_cast<int16_t>(o1)) |
                             second_bit_of_offset(static_cast<int16_t>(o1)) << 1 |
                             first_bit_of_offset(static_cast<int16_t>(o2)) << 2 |
                             second_bit_of_offset(static_cast<int16_t>(o2)) << 3 |
                             decoded_inner_bit(u1, v1, w1) << 4 |
                             decoded_inner_bit(u2, v2, w2) << 5;
            uint64_t* entry = peel_.data() + (static_cast<size_t>(m) * 64 + value) * S;
            row_to_state(T, row1, L, scratch, entry);
            std::fill(second.begin(), second.end(), 0);
            row_to_state(T, row2, L, scratch, second.data());
            for (int c = 0; c < S; ++c) {
                entry[c] ^= second[c];
            }
            decoded[static_cast<size_t>(m) * 64 + value] = static_cast<uint8_t>(info);
        }
    }

    // What step m decodes, carried to the decrypted block: offsets to resultant bits
    // 4m ... 4m + 3, X bits 2m and 2m + 1 through A_inverse to resultant bits 2a ...,
    // then pair i of the block from resultant pair key_Jumble[i].
    const BitMatrix& A_inverse = *C.A_inverse;
    const int pairs = L / 2;
    std::vector<uint64_t> resultant(width);
    output_.assign(static_cast<size_t>(steps) * 64 * width, 0);
    for (int m = 0; m < steps; ++m) {
        for (int value = 0; value < 64; ++value) {
            const int info = decoded[static_cast<size_t>(m) * 64 + value];
            std::fill(resultant.begin(), resultant.end(), 0);
            for (int t = 0; t < 4; ++t) {
                if ((info >> t) & 1) {
                    chunks::set_bit(resultant.data(), 4 * m + t);
                }
            }
            for (int t = 0; t < 2; ++t) {
                if ((info >> (4 + t)) & 1) {
                    for (int j = 0; j < a; ++j) {
                        if (A_inverse.test_bit_set(static_cast<int16_t>(2 * m + t),
                                                   static_cast<int16_t>(j))) {
                            resultant[(2 * a + j) / 64] ^= uint64_t{1} << ((2 * a + j) % 64);
                        }
                    }
                }
            }
            uint64_t* entry = output_.data() + (static_cast<size_t>(m) * 64 + value) * width;
            for (int i = 0; i < pairs; ++i) {
                const auto g = static_cast<int16_t>(C.key_Jumble->bm[i]);
                // A key set's jumble is a permutation of the pairs; no pair outside it exists.
                if (g < 0 || g >= pairs) {
                    continue;
                }
                if (chunks::bit_of(resultant.data(), 2 * g)) {
                    chunks::set_bit(entry, 2 * i);
                }
                if (chunks::bit_of(resultant.data(), 2 * g + 1)) {
                    chunks::set_bit(entry, 2 * i + 1);
                }
            }
        }
    }
}

void FastDecryptor::decrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks) const {
    const Tables t{reverted_.data(), peel_.data(), output_.data()};
    chunks::for_group_count(groups_, [&]<int G>() { decrypt_kernel<G>(t, in, out, blocks); });
}

}  // namespace tembris
