// Building the decryption tables word by word: rows moved once into the decoding state,
// then every entry an XOR of a few of them.
#include "engine/fast_decryption_tables.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cipher/group_count.h"
#include "cipher/pair_mapping.h"
#include "cipher/triple_decoding.h"
#include "engine/decoding_state_rows.h"
#include "engine/kernels/block_chunks.h"
#include "engine/kernels/decryption_layout.h"

namespace tembris {

namespace {

namespace layout = decryption_layout;

// Row-major vectors of `width` 64-bit words each.
struct WordRows {
    int width;
    std::vector<uint64_t> words;
    uint64_t* row(int r) { return words.data() + static_cast<size_t>(r) * width; }
    const uint64_t* row(int r) const { return words.data() + static_cast<size_t>(r) * width; }
};

// Rows 0 ... rows - 1 of M (L columns), each column moved to its place in the state.
WordRows rows_in_state(const BitMatrix& M, int rows, int groups) {
    const int width = layout::state_chunks(groups);
    return {width, rows_in_decoding_state(M, rows, groups, width)};
}

// Ciphertext byte k, value v: the XOR of rows 8k + t of key_M_inverse, t a set bit of v.
void fill_byte_tables(DecryptionTables& t, const WordRows& inverse_rows) {
    const int S = inverse_rows.width;
    const int bytes = block_bytes_of(t.groups);
    t.bytes = AlignedTable::uncleared(static_cast<size_t>(bytes) * 256 * S);
    for (int k = 0; k < bytes; ++k) {
        uint64_t* base = t.bytes.data() + static_cast<size_t>(k) * 256 * S;
        std::fill_n(base, S, uint64_t{0});
        for (int v = 1; v < 256; ++v) {
            const int low = std::countr_zero(static_cast<unsigned>(v));
            const uint64_t* row = inverse_rows.row(8 * k + low);
            const uint64_t* rest = base + (v & (v - 1)) * S;
            for (int c = 0; c < S; ++c) {
                base[v * S + c] = rest[c] ^ row[c];
            }
        }
    }
}

// Resultant bit r (r < L), carried to the decrypted block: resultant pair g goes to every
// pair i with key_Jumble[i] = g. Generated and loaded jumbles are permutations of the
// pairs (the key file reader refuses any other); a word outside them would name resultant
// bits past the block, where nothing is decoded, so such a pair is left clear.
WordRows resultant_shares(const Crypto& C, int groups) {
    const int L = block_length_of(groups);
    const int pairs = L / 2;
    WordRows shares{layout::block_chunks(groups),
                    std::vector<uint64_t>(static_cast<size_t>(L) * layout::block_chunks(groups))};
    for (int i = 0; i < pairs; ++i) {
        const int g = C.key_Jumble->bm[i];
        if (g >= pairs) {
            continue;
        }
        chunks::set_bit(shares.row(2 * g), 2 * i);
        chunks::set_bit(shares.row(2 * g + 1), 2 * i + 1);
    }
    return shares;
}

// X bit n, carried to the block: row n of A_inverse lands on resultant bits 2a ... 3a - 1.
WordRows inner_shares(const BitMatrix& A_inverse, const WordRows& resultant, int groups) {
    const int a = layout::triples(groups);
    const int W = resultant.width;
    WordRows shares{W, std::vector<uint64_t>(static_cast<size_t>(a) * W)};
    for (int n = 0; n < a; ++n) {
        for (int j = 0; j < a; ++j) {
            if (A_inverse.test_bit_set(static_cast<int16_t>(n), static_cast<int16_t>(j))) {
                for (int c = 0; c < W; ++c) {
                    shares.row(n)[c] ^= resultant.row(2 * a + j)[c];
                }
            }
        }
    }
    return shares;
}

// What one triple contributes once it is decoded, for each of the 8 patterns it can be
// read as: the row of key_T_with_noise removed (state chunks) and the block share of its
// offset bits and its X bit.
struct Contribution {
    uint64_t state[2] = {0, 0};
    uint64_t share[2] = {0, 0};
};

std::vector<Contribution> triple_contributions(const WordRows& T_rows, const WordRows& resultant,
                                               const WordRows& inner, int groups) {
    const int a = layout::triples(groups);
    std::vector<Contribution> out(static_cast<size_t>(a) * 8);
    for (int n = 0; n < a; ++n) {
        for (int seen = 0; seen < 8; ++seen) {
            const auto u = static_cast<int16_t>(seen & 1);
            const auto v = static_cast<int16_t>((seen >> 1) & 1);
            const auto w = static_cast<int16_t>((seen >> 2) & 1);
            const int16_t offset = decoded_offset(u, v, w);
            Contribution& x = out[static_cast<size_t>(n) * 8 + seen];
            for (int c = 0; c < T_rows.width; ++c) {
                x.state[c] = T_rows.row(4 * n + offset)[c];
            }
            auto add = [&](const uint64_t* part) {
                for (int c = 0; c < resultant.width; ++c) {
                    x.share[c] ^= part[c];
                }
            };
            if (first_bit_of_offset(offset)) {
                add(resultant.row(2 * n));
            }
            if (second_bit_of_offset(offset)) {
                add(resultant.row(2 * n + 1));
            }
            if (decoded_inner_bit(u, v, w)) {
                add(inner.row(n));
            }
        }
    }
    return out;
}

// Step m, slot value v = v0 + 8 v1 + 64 v2: triples 3m, 3m + 1, 3m + 2 decoded one after
// the other, each read after the rows of the ones before it are removed, exactly as the
// block decryption reads them. The entries share their first triples' work: 8 first
// decodings, 64 second, 512 third. S state chunks and W block chunks (1 or 2 each) are
// constants here, so that an entry is a few stores: the 28,672 words at 120 bits were most
// of a small file's tables.
template <int S, int W>
void fill_steps_of(DecryptionTables& t, const std::vector<Contribution>& triples) {
    const int a = layout::triples(t.groups);
    constexpr int E = S + W;
    const int steps = layout::steps(t.groups);
    // Every word of every entry is written below.
    t.steps = AlignedTable::uncleared(static_cast<size_t>(steps) * layout::slot_values * E);
    // The eight patterns of a triple past the last one contribute nothing.
    static const Contribution none[8];
    for (int m = 0; m < steps; ++m) {
        const int chunk = m / layout::slots_per_chunk;
        const int shift = layout::slot_shift(m);
        auto patterns = [&](int k) -> const Contribution* {
            const int n = layout::triples_per_step * m + k;
            return n < a ? triples.data() + static_cast<size_t>(n) * 8 : none;
        };
        const Contribution* first_triple = patterns(0);
        const Contribution* second_triple = patterns(1);
        const Contribution* third_triple = patterns(2);
        uint64_t* step = t.steps.data() + static_cast<size_t>(m) * layout::slot_values * E;
        for (uint64_t v0 = 0; v0 < 8; ++v0) {
            const Contribution& first = first_triple[v0];
            for (uint64_t v1 = 0; v1 < 8; ++v1) {
                const Contribution& second =
                    second_triple[(v1 ^ (first.state[chunk] >> (shift + 3))) & 7u];
                const uint64_t state[2] = {first.state[0] ^ second.state[0],
                                           first.state[1] ^ second.state[1]};
                const uint64_t share[2] = {first.share[0] ^ second.share[0],
                                           first.share[1] ^ second.share[1]};
                const unsigned read = static_cast<unsigned>(state[chunk] >> (shift + 6));
                for (uint64_t v2 = 0; v2 < 8; ++v2) {
                    const Contribution& third = third_triple[(v2 ^ read) & 7u];
                    uint64_t* entry = step + (v0 | v1 << 3 | v2 << 6) * E;
                    // The chunk this step reads first; a chunk no later step reads stays clear.
                    for (int c = 0; c < S; ++c) {
                        entry[c] = c + chunk < S ? state[c + chunk] ^ third.state[c + chunk] : 0;
                    }
                    for (int c = 0; c < W; ++c) {
                        entry[S + c] = share[c] ^ third.share[c];
                    }
                }
            }
        }
    }
}

void fill_step_tables(DecryptionTables& t, const std::vector<Contribution>& triples) {
    const int S = layout::state_chunks(t.groups);
    const int W = layout::block_chunks(t.groups);
    if (S == 1 && W == 1) {
        fill_steps_of<1, 1>(t, triples);
    } else if (S == 1) {
        fill_steps_of<1, 2>(t, triples);
    } else if (W == 1) {
        fill_steps_of<2, 1>(t, triples);
    } else {
        fill_steps_of<2, 2>(t, triples);
    }
}

}  // namespace

DecryptionTables build_decryption_tables(const Crypto& C) {
    DecryptionTables t;
    t.groups = groups_of(C);
    const int L = block_length_of(t.groups);
    fill_byte_tables(t, rows_in_state(*C.key_M_inverse, L, t.groups));
    const WordRows resultant = resultant_shares(C, t.groups);
    fill_step_tables(
        t, triple_contributions(
               rows_in_state(*C.key_T_with_noise, 4 * layout::triples(t.groups), t.groups),
               resultant, inner_shares(*C.A_inverse, resultant, t.groups), t.groups));
    return t;
}

}  // namespace tembris
