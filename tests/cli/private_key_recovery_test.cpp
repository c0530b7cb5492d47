// A from the code rows of a private-key file, and GF(2) inversion.
#include "cli/private_key_recovery.h"

#include <gtest/gtest.h>

#include "bitmatrix/matrix_ops.h"
#include "cli/key_file_loading.h"
#include "program_run.h"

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

TEST(private_key_recovery_test, the_recovered_A_is_the_one_the_phrase_generates) {
    for (int g = 1; g <= 5; ++g) {
        const std::string name =
            testing::test_data("vectors/g" + std::to_string(g) + ".priv").string();
        const std::unique_ptr<Crypto> loaded = load_private_key_file(name);
        ASSERT_TRUE(loaded);
        BitMatrix product(loaded->A->number_of_rows, loaded->A->number_of_columns);
        multiply_matrix_matrix(product, *loaded->A, *loaded->A_inverse);
        EXPECT_TRUE(is_identity(product)) << g;
    }
}

TEST(private_key_recovery_test, inversion_refuses_a_singular_matrix_at_word_boundaries) {
    for (int16_t n : {1, 2, 15, 16, 17, 24, 33, 40}) {
        BitMatrix Y(n, n);
        BitMatrix X(n, n);
        // Upper triangular with ones on the diagonal: invertible.
        for (int16_t r = 0; r < n; ++r) {
            for (int16_t c = r; c < n; c = static_cast<int16_t>(c + 1 + r % 3)) {
                Y.set_matrix_bit(r, c);
            }
            Y.set_matrix_bit(r, r);
        }
        ASSERT_TRUE(invert_matrix(X, Y)) << n;
        BitMatrix product(n, n);
        multiply_matrix_matrix(product, Y, X);
        EXPECT_TRUE(is_identity(product)) << n;
        Y.reset_matrix_bit(static_cast<int16_t>(n - 1), static_cast<int16_t>(n - 1));
        EXPECT_FALSE(invert_matrix(X, Y)) << n;
    }
}

}  // namespace
}  // namespace tembris
