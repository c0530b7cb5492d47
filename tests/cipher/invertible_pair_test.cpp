// Random invertible pairs: exact inverses, draw order and count, and the shape refusals.
#include "cipher/invertible_pair.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmatrix/matrix_ops.h"
#include "cipher_fixtures.h"
#include "random/library_generator.h"

namespace tembris {
namespace {

using testing::draws_taken;
using testing::scripted_draw;
using testing::serve_draws;
using testing::words_of;

std::vector<uint16_t> identity_words(int16_t n) {
    BitMatrix I(n, n);
    I.identitize();
    return words_of(I);
}

void fill(BitMatrix& m, uint16_t word) {
    for (int16_t i = 0; i < m.matrix_size; ++i) {
        m.bm[i] = word;
    }
}

TEST(invertible_pair_test, product_with_the_inverse_is_the_identity_at_every_size) {
    // Word boundaries and the sizes key assembly uses (a = 8 ... 40, L = 24 ... 120).
    for (const int16_t n : {2, 8, 15, 16, 17, 24, 31, 32, 33, 40, 48, 72, 96, 120}) {
        SCOPED_TRACE("n = " + std::to_string(n));
        BitMatrix M(n, n), M_inverse(n, n), Work(n, n), product(n, n);
        srand(static_cast<uint16_t>(1000 + n));
        make_pair(M, M_inverse, rand, Work);
        EXPECT_NE(words_of(M), identity_words(n)) << "no row additions were applied";
        multiply_matrix_matrix(product, M, M_inverse);
        EXPECT_EQ(words_of(product), identity_words(n));
        multiply_matrix_matrix(product, M_inverse, M);
        EXPECT_EQ(words_of(product), identity_words(n));
    }
}

TEST(invertible_pair_test, earlier_contents_do_not_change_the_pair) {
    BitMatrix M1(24, 24), inverse1(24, 24), work1(24, 24);
    srand(4242);
    make_pair(M1, inverse1, rand, work1);

    BitMatrix M2(24, 24), inverse2(24, 24), work2(24, 24);
    fill(M2, 0xFFFF);
    fill(inverse2, 0x5A5A);
    fill(work2, 0x00FF);
    srand(4242);
    make_pair(M2, inverse2, rand, work2);

    EXPECT_EQ(words_of(M2), words_of(M1));
    EXPECT_EQ(words_of(inverse2), words_of(inverse1));
}

TEST(invertible_pair_test, repeated_first_index_costs_one_draw_per_repeat) {
    // n = 3: 5 % 3 = 2 is the first index; 8, 11 and 32765 repeat it; 4 gives 1.
    const std::vector<int16_t> draws = {5, 8, 11, 32765, 4};
    serve_draws([&](int i) { return draws.at(static_cast<size_t>(i)); });
    const IndexPair p = draw_distinct_pair(scripted_draw, 3);
    EXPECT_EQ(p.k, 2);
    EXPECT_EQ(p.l, 1);
    EXPECT_EQ(draws_taken(), 5);
}

// The remainder taken by multiplication must be the truncating abs(draw) % n of the key
// derivation for every draw: each value 0 ... 32767, and -32768 (whose abs stays
// negative, so that its index is 0 or negative), at every n a key set uses and beyond.
TEST(invertible_pair_test, drawn_indexes_are_the_truncating_remainder_of_every_draw) {
    auto value_of = [](int j) { return static_cast<int16_t>(j == 32768 ? -32768 : j); };
    for (const int16_t n : {2, 3, 7, 8, 12, 16, 24, 32, 36, 40, 48, 60, 72, 96, 120, 1000, 32767}) {
        SCOPED_TRACE(n);
        // Draw 2j is value j under test; draw 2j + 1 differs from it mod n, so l never repeats.
        serve_draws([&](int i) {
            const int16_t value = value_of(i / 2);
            if (i % 2 == 0) {
                return value;
            }
            return static_cast<int16_t>(value <= 0 ? 1 : value - 1);
        });
        const DistinctPairDrawer draw(scripted_draw, n);
        for (int j = 0; j <= 32768; ++j) {
            const IndexPair p = draw.next();
            ASSERT_EQ(p.k, static_cast<int16_t>(abs(value_of(j)) % n)) << "draw " << value_of(j);
            const int16_t second = value_of(j) <= 0 ? 1 : static_cast<int16_t>(value_of(j) - 1);
            ASSERT_EQ(p.l, static_cast<int16_t>(second % n)) << "draw " << value_of(j);
        }
        EXPECT_EQ(draws_taken(), 2 * 32769);
    }
}

TEST(invertible_pair_test, scripted_draws_give_the_worked_pair) {
    // Nine steps on 3 x 3: four cancelling couples, then rows (k, l) = (0, 2), whose second
    // index first repeats the first once. 30000 + r leaves remainder r modulo 3.
    const std::vector<int16_t> draws = {30001, 30002, 30001, 30002, 30002, 30000, 30002,
                                        30000, 30000, 30001, 30000, 30001, 30001, 30000,
                                        30001, 30000, 30000, 30000, 30002};
    serve_draws([&](int i) { return draws.at(static_cast<size_t>(i)); });
    BitMatrix M(3, 3), M_inverse(3, 3), Work(3, 3);
    make_pair(M, M_inverse, scripted_draw, Work);
    EXPECT_EQ(draws_taken(), 19);
    // Row 2 added into row 0: element (0, 2) set. It is its own inverse, and the work matrix
    // holds the transposed addition, element (2, 0).
    EXPECT_EQ(words_of(M), (std::vector<uint16_t>{0b101, 0b010, 0b100}));
    EXPECT_EQ(words_of(M_inverse), (std::vector<uint16_t>{0b101, 0b010, 0b100}));
    EXPECT_EQ(words_of(Work), (std::vector<uint16_t>{0b001, 0b010, 0b101}));
}

TEST(invertible_pair_test, same_draws_give_the_same_pair_bit_for_bit) {
    BitMatrix M1(40, 40), inverse1(40, 40), work1(40, 40);
    BitMatrix M2(40, 40), inverse2(40, 40), work2(40, 40);
    srand(99);
    make_pair(M1, inverse1, rand, work1);
    srand(99);
    make_pair(M2, inverse2, rand, work2);
    EXPECT_EQ(words_of(M2), words_of(M1));
    EXPECT_EQ(words_of(inverse2), words_of(inverse1));
}

void pair_of_shapes(int16_t m_rows, int16_t m_columns, int16_t inverse_rows,
                    int16_t inverse_columns, int16_t work_rows, int16_t work_columns) {
    BitMatrix M(m_rows, m_columns), M_inverse(inverse_rows, inverse_columns),
        Work(work_rows, work_columns);
    srand(1);
    make_pair(M, M_inverse, rand, Work);
}

TEST(invertible_pair_test, shapes_that_cannot_form_an_inverse_pair_end_the_process) {
    const char* const refused = "^\n error forming inverse\n$";
    EXPECT_EXIT(pair_of_shapes(3, 4, 3, 3, 3, 3), ::testing::ExitedWithCode(255), refused);
    EXPECT_EXIT(pair_of_shapes(3, 3, 3, 4, 3, 3), ::testing::ExitedWithCode(255), refused);
    EXPECT_EXIT(pair_of_shapes(3, 3, 4, 4, 3, 3), ::testing::ExitedWithCode(255), refused);
    // The work matrix is only checked by making it an identity.
    EXPECT_EXIT(pair_of_shapes(3, 3, 3, 3, 3, 4), ::testing::ExitedWithCode(255),
                "^\nMatrix not square\n$");
}

}  // namespace
}  // namespace tembris
