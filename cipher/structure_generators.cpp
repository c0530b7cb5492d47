// The planted structure of the private key. The draw order inside each generator is
// part of the keys: a phrase must always rebuild the same matrices.
#include "cipher/structure_generators.h"

#include "cipher/invertible_pair.h"
#include "cipher/pair_mapping.h"

namespace tembris {

void generate_jumble_matrix(BitMatrix& key_Jumble, RandomSource specified_rand) {
    const int16_t G = key_Jumble.number_of_rows;
    for (int16_t i = 0; i < G; ++i) {
        key_Jumble.bm[i * key_Jumble.row_width] = static_cast<BitMatrixType>(i);
    }
    const auto steps = static_cast<int16_t>(G * G);
    const DistinctPairDrawer draw(specified_rand, G);
    for (int16_t step = 0; step < steps; ++step) {
        const IndexPair p = draw.next();
        key_Jumble.swap_rows(p.k, p.l);
    }
}

void generate_replacement_rows(BitMatrix& replacement_rows, RandomSource specified_rand) {
    const int16_t w = replacement_rows.row_width;
    const auto H = static_cast<int16_t>(replacement_rows.number_of_rows / 4);
    auto store = [&](int16_t group, int16_t column, BitMatrixType value) {
        for (int16_t r = 0; r < 4; ++r) {
            replacement_rows.bm[(4 * group + r) * w + column] = value;
        }
    };
    for (int16_t j = 0; j < w; ++j) {
        BitMatrixType sum = 0;
        for (int16_t g = 0; g < H - 1; ++g) {
            const auto v = static_cast<BitMatrixType>(specified_rand());
            store(g, j, v);
            sum ^= v;
        }
        store(static_cast<int16_t>(H - 1), j, sum);
    }
}

void generate_B_with_noise(BitMatrix& B, RandomSource specified_rand) {
    const auto a = static_cast<int16_t>(B.number_of_rows / 4);
    const int16_t columns = B.number_of_columns;
    B.reset();
    for (int16_t t = 0; t < a; ++t) {
        const auto last_row = static_cast<int16_t>(4 * t + 3);
        for (int16_t m = 0; t + a * m < columns; ++m) {
            const auto row = static_cast<int16_t>(4 * t + m);
            const auto own = static_cast<int16_t>(t + a * m);
            B.set_matrix_bit(row, own);
            B.set_matrix_bit(last_row, own);
            // Later triples only, so peeling in increasing order always works.
            for (auto u = static_cast<int16_t>((t + 1) % a); u != 0;
                 u = static_cast<int16_t>((u + 1) % a)) {
                for (int16_t q = 0; u + a * q < columns; ++q) {
                    const auto column = static_cast<int16_t>(u + a * q);
                    if (specified_rand() & 1) {
                        B.set_matrix_bit(row, column);
                    }
                    if (m == 2 && (specified_rand() & 1)) {
                        B.set_matrix_bit(last_row, column);
                    }
                }
            }
        }
    }
}

void expand_A(BitMatrix& A_expanded, const BitMatrix& A) {
    const int16_t a = A.number_of_columns;
    A_expanded.reset();
    auto set_tripled = [&](int16_t row, int16_t j) {
        A_expanded.set_matrix_bit(row, static_cast<int16_t>(2 * a + j));
        A_expanded.set_matrix_bit(row, static_cast<int16_t>(a + j));
        A_expanded.set_matrix_bit(row, j);
    };
    for (int16_t i = 0; i < a; i = static_cast<int16_t>(i + 2)) {
        const auto k = static_cast<int16_t>(2 * i);
        for (int16_t j = 0; j < a; ++j) {
            const int16_t first = A.test_bit_set(i, j);
            const int16_t second = A.test_bit_set(static_cast<int16_t>(i + 1), j);
            if (second) {
                set_tripled(static_cast<int16_t>(k + pair_offset(0, 1)), j);
            }
            if (first) {
                set_tripled(static_cast<int16_t>(k + pair_offset(1, 0)), j);
            }
            if (first != second) {
                set_tripled(static_cast<int16_t>(k + pair_offset(1, 1)), j);
            }
        }
    }
}

bool recover_A(BitMatrix& A, const BitMatrix& A_expanded) {
    const int16_t a = A.number_of_columns;
    if (A.number_of_rows != a || a % 2 != 0 || A_expanded.number_of_rows != 2 * a ||
        A_expanded.number_of_columns != 3 * a) {
        return false;
    }
    // Rows 2q and 2q + 1 of A stand in the first third of the (1, 0) and (0, 1) rows of
    // group q; expanding them again must give every element back.
    A.reset();
    for (int16_t q = 0; q < a / 2; ++q) {
        const auto group = static_cast<int16_t>(4 * q);
        for (int16_t j = 0; j < a; ++j) {
            if (A_expanded.test_bit_set(static_cast<int16_t>(group + pair_offset(1, 0)), j)) {
                A.set_matrix_bit(static_cast<int16_t>(2 * q), j);
            }
            if (A_expanded.test_bit_set(static_cast<int16_t>(group + pair_offset(0, 1)), j)) {
                A.set_matrix_bit(static_cast<int16_t>(2 * q + 1), j);
            }
        }
    }
    BitMatrix again(A_expanded.number_of_rows, A_expanded.number_of_columns);
    expand_A(again, A);
    for (int16_t r = 0; r < again.number_of_rows; ++r) {
        for (int16_t c = 0; c < again.number_of_columns; ++c) {
            if (again.test_bit_set(r, c) != A_expanded.test_bit_set(r, c)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace tembris
