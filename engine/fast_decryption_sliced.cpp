// Decryption described as a peeling of 512 blocks at once, for the AVX-512 kernel.
#include "engine/fast_decryption_sliced.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "cipher/group_count.h"
#include "cipher/pair_mapping.h"
#include "cipher/triple_decoding.h"
#include "engine/decoding_state_rows.h"
#include "engine/kernels/decryption_layout.h"
#include "engine/sliced_peeling.h"

namespace tembris {

namespace {

namespace layout = decryption_layout;

// Rows of M (L columns), each column moved to its place in the state.
std::vector<StateRow> rows_in_state(const BitMatrix& M, int rows, int groups) {
    const int width = static_cast<int>(StateRow{}.size());
    const std::vector<uint64_t> words = rows_in_decoding_state(M, rows, groups, width);
    std::vector<StateRow> out(static_cast<size_t>(rows));
    for (size_t r = 0; r < out.size(); ++r) {
        std::copy_n(words.begin() + static_cast<ptrdiff_t>(r) * width, width, out[r].begin());
    }
    return out;
}

// The offset a triple decodes to from its two differences x = u ^ v and y = v ^ w.
int16_t offset_of(int x, int y) {
    const auto u = static_cast<int16_t>(0);
    const auto v = static_cast<int16_t>(x);
    const auto w = static_cast<int16_t>(x ^ y);
    return decoded_offset(u, v, w);
}

// The description from the matrices it reads, wherever they are kept.
SlicedPeeling describe(int groups, const BitMatrix& M_inverse, const BitMatrix& T_with_noise,
                       const BitMatrix& A_inverse, const BitMatrix& Jumble) {
    SlicedPeeling p;
    p.groups = groups;
    const int L = block_length_of(p.groups);
    const int a = layout::triples(p.groups);
    const int pairs = L / 2;

    p.start_rows = rows_in_state(M_inverse, L, p.groups);
    const std::vector<StateRow> T_rows = rows_in_state(T_with_noise, 4 * a, p.groups);
    for (int n = 0; n < a; ++n) {
        SlicedPeeling::Step step;
        for (int k = 0; k < 3; ++k) {
            step.reads.push_back(decoding_state_place(n + k * a, p.groups));
        }
        for (int x = 0; x < 2; ++x) {
            for (int y = 0; y < 2; ++y) {
                step.change[static_cast<size_t>(x + 2 * y)] =
                    T_rows[static_cast<size_t>(4 * n + offset_of(x, y))];
            }
        }
        p.steps.push_back(step);
    }

    // The resultant text: the offsets' bits, then A_inverse times the inner bits (each
    // the parity of its triple, flipped).
    std::vector<SlicedPeeling::Output> resultant(static_cast<size_t>(L));
    for (int n = 0; n < a; ++n) {
        std::array<bool, 4> first{};
        std::array<bool, 4> second{};
        for (int x = 0; x < 2; ++x) {
            for (int y = 0; y < 2; ++y) {
                const int16_t offset = offset_of(x, y);
                first[static_cast<size_t>(x + 2 * y)] = first_bit_of_offset(offset) != 0;
                second[static_cast<size_t>(x + 2 * y)] = second_bit_of_offset(offset) != 0;
            }
        }
        for (const auto& [bit, value] : {std::pair{2 * n, first}, std::pair{2 * n + 1, second}}) {
            const SelectorTerm term = selector_term(value);
            SlicedPeeling::Output& out = resultant[static_cast<size_t>(bit)];
            out.constant = term.constant;
            if (term.slot != 0) {
                out.slots.emplace_back(n, term.slot);
            }
        }
    }
    for (int j = 0; j < a; ++j) {
        SlicedPeeling::Output& out = resultant[static_cast<size_t>(2 * a + j)];
        for (int n = 0; n < a; ++n) {
            if (A_inverse.test_bit_set(static_cast<int16_t>(n), static_cast<int16_t>(j))) {
                out.slots.emplace_back(n, 0);
                out.constant = !out.constant;
            }
        }
    }
    // Block pair i is resultant pair key_Jumble[i]; a word past the pairs leaves it clear,
    // as the block decryption finds it.
    p.outputs.resize(static_cast<size_t>(L));
    for (int i = 0; i < pairs; ++i) {
        const int g = Jumble.bm[i];
        if (g < 0 || g >= pairs) {
            continue;
        }
        p.outputs[static_cast<size_t>(2 * i)] = resultant[static_cast<size_t>(2 * g)];
        p.outputs[static_cast<size_t>(2 * i + 1)] = resultant[static_cast<size_t>(2 * g + 1)];
    }
    return p;
}

}  // namespace

SlicedDecryptionKeys::Copy::Copy(const BitMatrix& M)
    : rows(M.number_of_rows), columns(M.number_of_columns), words(M.bm, M.bm + M.matrix_size) {}

std::unique_ptr<BitMatrix> SlicedDecryptionKeys::Copy::matrix() const {
    auto M = std::make_unique<BitMatrix>(rows, columns);
    std::copy(words.begin(), words.end(), M->bm);
    return M;
}

SlicedDecryptionKeys::SlicedDecryptionKeys(const Crypto& C)
    : groups_(groups_of(C)),
      M_inverse_(*C.key_M_inverse),
      T_with_noise_(*C.key_T_with_noise),
      A_inverse_(*C.A_inverse),
      Jumble_(*C.key_Jumble) {}

SlicedPeeling SlicedDecryptionKeys::describe() const {
    return tembris::describe(groups_, *M_inverse_.matrix(), *T_with_noise_.matrix(),
                             *A_inverse_.matrix(), *Jumble_.matrix());
}

}  // namespace tembris
