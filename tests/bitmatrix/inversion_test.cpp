// GF(2) inversion at the word boundaries and the system's own sizes.
#include "bitmatrix/inversion.h"

#include <gtest/gtest.h>

#include "bitmatrix/matrix_ops.h"

namespace tembris {
namespace {

bool is_identity(const BitMatrix& M) {
    for (int16_t r = 0; r < M.number_of_rows; ++r) {
        for (int16_t c = 0; c < M.number_of_columns; ++c) {
            if ((M.test_bit_set(r, c) != 0) != (r == c)) {
                return false;
            }
        }
    }
    return true;
}

// Upper triangular with ones on the diagonal, then rows mixed downward so that pivots
// must be searched for and rows swapped.
void fill_invertible(BitMatrix& Y) {
    const int16_t n = Y.number_of_rows;
    for (int16_t r = 0; r < n; ++r) {
        for (int16_t c = r; c < n; c = static_cast<int16_t>(c + 1 + r % 3)) {
            Y.set_matrix_bit(r, c);
        }
        Y.set_matrix_bit(r, r);
    }
    for (int16_t r = 1; r < n; ++r) {
        if (r % 2 == 1) {
            Y.xor_row(r, static_cast<int16_t>(r - 1));
        }
    }
    if (n > 1) {
        Y.swap_rows(0, static_cast<int16_t>(n - 1));
    }
}

TEST(inversion_test, inverts_at_word_boundaries_and_refuses_singular_matrices) {
    for (int16_t n : {1, 2, 15, 16, 17, 24, 31, 32, 33, 40, 48, 96, 120}) {
        BitMatrix Y(n, n);
        fill_invertible(Y);
        BitMatrix X(n, n);
        ASSERT_TRUE(invert_matrix(X, Y)) << n;
        BitMatrix product(n, n);
        multiply_matrix_matrix(product, Y, X);
        EXPECT_TRUE(is_identity(product)) << n;
        multiply_matrix_matrix(product, X, Y);
        EXPECT_TRUE(is_identity(product)) << n;

        // Two equal rows: singular, and the target keeps what it held.
        if (n > 1) {
            for (int16_t w = 0; w < Y.row_width; ++w) {
                Y.bm[(n - 1) * Y.row_width + w] = Y.bm[w];
            }
        } else {
            Y.reset();
        }
        BitMatrix before(n, n);
        copy_matrix_matrix(before, X);
        EXPECT_FALSE(invert_matrix(X, Y)) << n;
        for (int16_t k = 0; k < X.matrix_size; ++k) {
            ASSERT_EQ(X.bm[k], before.bm[k]) << n;
        }
    }
}

TEST(inversion_test, the_inverse_of_an_identity_is_the_identity_and_the_source_is_unchanged) {
    BitMatrix Y(24, 24);
    Y.identitize();
    BitMatrix X(24, 24);
    X.set_matrix_bit(3, 5);
    ASSERT_TRUE(invert_matrix(X, Y));
    EXPECT_TRUE(is_identity(X));
    EXPECT_TRUE(is_identity(Y));
}

}  // namespace
}  // namespace tembris
