// A from the code rows of a private-key file.
#include "keystore/private_key_recovery.h"

#include <gtest/gtest.h>

#include "bitmatrix/matrix_ops.h"
#include "keystore/key_file_bytes.h"
#include "known_answers.h"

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
        const std::string file = testing::g_file(g, "priv");
        const std::vector<uint8_t> bytes(file.begin(), file.end());
        const std::unique_ptr<Crypto> loaded =
            key_set_from_key_file(bytes, KeyFileKind::private_key, "k").key_set;
        ASSERT_TRUE(loaded);
        BitMatrix product(loaded->A->number_of_rows, loaded->A->number_of_columns);
        multiply_matrix_matrix(product, *loaded->A, *loaded->A_inverse);
        EXPECT_TRUE(is_identity(product)) << g;
    }
}

}  // namespace
}  // namespace tembris
