// The free matrix functions: products, row and matrix XOR, copies, word transfers,
// increment, and the exact texts and status of their failed checks.
#include "bitmatrix/matrix_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tembris {
namespace {

using Words = std::vector<BitMatrixType>;

Words words(const BitMatrix& m) { return Words(m.bm, m.bm + m.matrix_size); }

void fill(BitMatrix& m, const Words& values) {
    ASSERT_EQ(static_cast<size_t>(m.matrix_size), values.size());
    set_BitMatrix(m, values.data());
}

// Rows written as digit strings, column 0 first: {"110", "011"}.
void set_rows(BitMatrix& m, const std::vector<std::string>& rows) {
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c] == '1') {
                m.set_matrix_bit(static_cast<int16_t>(r), static_cast<int16_t>(c));
            }
        }
    }
}

// Upper triangle of ones (element (i, j) = 1 for j >= i). Its inverse has ones on the
// diagonal and just above it, so the product of the two is the identity.
void upper_ones(BitMatrix& m) {
    for (int16_t i = 0; i < m.number_of_rows; ++i)
        for (int16_t j = i; j < m.number_of_columns; ++j) m.set_matrix_bit(i, j);
}
void upper_ones_inverse(BitMatrix& m) {
    for (int16_t i = 0; i < m.number_of_rows; ++i) {
        m.set_matrix_bit(i, i);
        if (i + 1 < m.number_of_columns) m.set_matrix_bit(i, static_cast<int16_t>(i + 1));
    }
}

// A fixed, irregular word pattern, padding bits included.
void scramble(BitMatrix& m) {
    uint16_t v = 0x9E37;
    for (int16_t k = 0; k < m.matrix_size; ++k) {
        v = static_cast<uint16_t>(v * 31421u + 6927u);
        m.bm[k] = v;
    }
}

const int16_t boundary_sizes[] = {1, 15, 16, 17, 24, 31, 32, 33, 48, 120};

TEST(matrix_ops_test, vector_product_of_a_hand_worked_example) {
    BitMatrix v2(1, 3), m(3, 4), v1(1, 4);
    set_rows(v2, {"101"});
    set_rows(m, {"1100", "0110", "1011"});
    multiply_vector_matrix(v1, v2, m);
    EXPECT_EQ(words(v1), Words{0x000E});  // row 0 + row 2 = 0111
}

TEST(matrix_ops_test, vector_product_with_all_ones_counts_parity_per_column) {
    // Column c of the upper triangle has c + 1 ones, so the all-ones vector picks out the
    // even columns: 1010...
    for (const int16_t n : boundary_sizes) {
        BitMatrix ones(1, n), u(n, n), v1(1, n), expected(1, n);
        for (int16_t c = 0; c < n; ++c) {
            ones.set_matrix_bit(0, c);
            if (c % 2 == 0) expected.set_matrix_bit(0, c);
        }
        upper_ones(u);
        multiply_vector_matrix(v1, ones, u);
        EXPECT_EQ(words(v1), words(expected)) << "n = " << n;
    }
}

TEST(matrix_ops_test, vector_product_with_one_bit_is_that_row_with_its_padding) {
    BitMatrix m(40, 20), v2(1, 40), v1(1, 20);
    scramble(m);
    for (const int16_t i : {0, 15, 16, 17, 39}) {
        v2.reset();
        v2.set_matrix_bit(0, i);
        multiply_vector_matrix(v1, v2, m);
        EXPECT_EQ(words(v1), (Words{m.bm[2 * i], m.bm[2 * i + 1]})) << "row " << i;
    }
}

TEST(matrix_ops_test, vector_product_clears_its_target_first) {
    BitMatrix m(24, 24), v2(1, 24), v1(1, 24);
    scramble(m);
    fill(v1, {0xFFFF, 0xFFFF});
    multiply_vector_matrix(v1, v2, m);
    EXPECT_EQ(words(v1), (Words{0, 0}));

    BitMatrix tall_target(3, 24);  // only row 0 receives the product
    fill(tall_target, Words(6, 0xFFFF));
    v2.set_matrix_bit(0, 5);
    multiply_vector_matrix(tall_target, v2, m);
    EXPECT_EQ(words(tall_target), (Words{m.bm[10], m.bm[11], 0, 0, 0, 0}));
}

TEST(matrix_ops_test, matrix_product_of_a_hand_worked_example) {
    BitMatrix m2(2, 3), m3(3, 2), m1(2, 2);
    set_rows(m2, {"110", "011"});
    set_rows(m3, {"10", "11", "01"});
    fill(m1, {0xFFFF, 0xFFFF});
    multiply_matrix_matrix(m1, m2, m3);
    EXPECT_EQ(words(m1), (Words{0x0002, 0x0001}));  // 01 / 10
}

TEST(matrix_ops_test, matrix_product_of_a_pair_of_inverses_is_the_identity) {
    for (const int16_t n : boundary_sizes) {
        BitMatrix u(n, n), u_inverse(n, n), product(n, n), identity(n, n);
        upper_ones(u);
        upper_ones_inverse(u_inverse);
        identity.identitize();
        multiply_matrix_matrix(product, u, u_inverse);
        EXPECT_EQ(words(product), words(identity)) << "U * U^-1, n = " << n;
        multiply_matrix_matrix(product, u_inverse, u);
        EXPECT_EQ(words(product), words(identity)) << "U^-1 * U, n = " << n;
    }
}

TEST(matrix_ops_test, identity_times_a_matrix_is_that_matrix_word_for_word) {
    for (const int16_t n : boundary_sizes) {
        // Non-square post matrix with padding bits set: they travel with the rows.
        BitMatrix identity(n, n), m3(n, 20), m1(n, 20);
        identity.identitize();
        scramble(m3);
        multiply_matrix_matrix(m1, identity, m3);
        EXPECT_EQ(words(m1), words(m3)) << "n = " << n;
    }
}

TEST(matrix_ops_test, padding_of_the_pre_matrix_is_never_read_as_an_element) {
    BitMatrix identity(20, 20), m3(20, 33), m1(20, 33);
    identity.identitize();
    for (int16_t r = 0; r < 20; ++r) identity.bm[2 * r + 1] |= 0xFFF0;  // columns 20..31
    scramble(m3);
    multiply_matrix_matrix(m1, identity, m3);
    EXPECT_EQ(words(m1), words(m3));
}

TEST(matrix_ops_test, remove_T_row_noise_xors_one_row_over_the_first_row_width) {
    BitMatrix text(2, 20), t(4, 40);
    fill(text, {0x1111, 0x2222, 0x3333, 0x4444});
    scramble(t);
    const Words t_before = words(t);
    remove_T_row_noise(text, 1, t, 3);
    EXPECT_EQ(words(text), (Words{0x1111, 0x2222, static_cast<BitMatrixType>(0x3333 ^ t.bm[9]),
                                  static_cast<BitMatrixType>(0x4444 ^ t.bm[10])}));
    EXPECT_EQ(words(t), t_before);
}

TEST(matrix_ops_test, add_matrix_matrix_xors_flat_word_arrays) {
    BitMatrix a(2, 16), b(2, 16), target(1, 32);
    fill(a, {0x00FF, 0xF0F0});
    fill(b, {0x0F0F, 0xFFFF});
    add_matrix_matrix(target, a, b);
    EXPECT_EQ(words(target), (Words{0x0FF0, 0x0F0F}));

    add_matrix_matrix(target, a, a);
    EXPECT_EQ(words(target), (Words{0, 0}));
}

TEST(matrix_ops_test, region_copy_overwrites_whole_words_and_keeps_the_rest) {
    BitMatrix target(8, 48), source(2, 24);
    fill(target, Words(24, 0xAAAA));
    fill(source, {0x1234, 0xFF56, 0x789A, 0xAB01});  // high bytes of words 1 and 3 are padding
    copy_to_part_of_matrix(target, source, 3, 1);
    Words expected(24, 0xAAAA);
    expected[3 * 3 + 1] = 0x1234;
    expected[3 * 3 + 2] = 0xFF56;  // source padding lands on target columns 40..47
    expected[4 * 3 + 1] = 0x789A;
    expected[4 * 3 + 2] = 0xAB01;
    EXPECT_EQ(words(target), expected);
    EXPECT_EQ(target.test_bit_set(3, 16), 0);  // source column 0 is now target column 16
    EXPECT_EQ(target.test_bit_set(3, 18), 1);
}

TEST(matrix_ops_test, region_copy_clips_what_does_not_fit) {
    struct Case {
        int16_t row_number, column_number;
        Words expected;  // target 3 x 48, filled with 0x0000 before the copy
    };
    // Source 4 x 64: word j of row i is 0x0i0j + 0x1100.
    const Case cases[] = {
        {1, 1, {0, 0, 0, 0, 0x1100, 0x1101, 0, 0x1200, 0x1201}},
        {0, 0, {0x1100, 0x1101, 0x1102, 0x1200, 0x1201, 0x1202, 0x1300, 0x1301, 0x1302}},
        {2, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0x1100}},
        {3, 0, Words(9, 0)},
        {7, 0, Words(9, 0)},
        {0, 3, Words(9, 0)},
        {2, 40, Words(9, 0)},  // far past the row: nothing is even addressed
    };
    BitMatrix source(4, 64);
    for (int16_t i = 0; i < 4; ++i)
        for (int16_t j = 0; j < 4; ++j)
            source.bm[4 * i + j] = static_cast<BitMatrixType>(0x1100 + 0x100 * i + j);
    for (const Case& c : cases) {
        BitMatrix target(3, 48);
        copy_to_part_of_matrix(target, source, c.row_number, c.column_number);
        EXPECT_EQ(words(target), c.expected)
            << "at (" << c.row_number << ", " << c.column_number << ")";
    }
    BitMatrix no_columns(3, 0);  // owns no words at all
    copy_to_part_of_matrix(no_columns, source, 0, 1);
    EXPECT_EQ(no_columns.matrix_size, 0);
}

TEST(matrix_ops_test, whole_copy_compares_word_counts_only) {
    BitMatrix source(2, 16), target(1, 32);
    fill(source, {0xBEEF, 0x0123});
    copy_matrix_matrix(target, source);
    EXPECT_EQ(words(target), (Words{0xBEEF, 0x0123}));
}

TEST(matrix_ops_test, word_transfers_follow_the_layout) {
    BitMatrix m(2, 20);
    const BitMatrixType in[] = {0x8001, 0x0008, 0x0002, 0xF000};
    set_BitMatrix(m, in);
    EXPECT_EQ(m.test_bit_set(0, 0), 1);
    EXPECT_EQ(m.test_bit_set(0, 15), 1);
    EXPECT_EQ(m.test_bit_set(0, 19), 1);
    EXPECT_EQ(m.test_bit_set(1, 1), 1);
    EXPECT_EQ(m.test_bit_set(1, 19), 0);  // 0xF000 is all padding

    BitMatrixType out[6] = {0x5555, 0x5555, 0x5555, 0x5555, 0x5555, 0x5555};
    get_BitMatrix(m, out);
    EXPECT_EQ(Words(out, out + 6), (Words{0x8001, 0x0008, 0x0002, 0xF000, 0x5555, 0x5555}));
}

TEST(matrix_ops_test, increment_carries_across_words) {
    struct Case {
        Words before, after;
    };
    const Case cases[] = {
        {{0xFFFF, 0x0000}, {0x0000, 0x0001}},
        {{0x0005, 0xFFFF}, {0x0006, 0xFFFF}},
        {{0xFFFF, 0xFFFF, 0xFFFF}, {0x0000, 0x0000, 0x0000}},
        {{0xFFFF, 0xFFFF, 0x0007}, {0x0000, 0x0000, 0x0008}},
        {{0x7FFF, 0x1234, 0x0000}, {0x8000, 0x1234, 0x0000}},
    };
    for (const Case& c : cases) {
        BitMatrix m(1, static_cast<int16_t>(16 * c.before.size()));
        fill(m, c.before);
        inc_BitMatrix(m);
        EXPECT_EQ(words(m), c.after);
    }
    BitMatrix padded(2, 3);  // padding bits are ordinary bits of the number
    fill(padded, {0xFFFF, 0x0000});
    inc_BitMatrix(padded);
    EXPECT_EQ(words(padded), (Words{0x0000, 0x0001}));

    BitMatrix empty(1, 0);
    inc_BitMatrix(empty);  // no words: nothing to touch
    EXPECT_EQ(empty.matrix_size, 0);
}

// The failing calls, each on freshly made matrices of the given shapes.
void vector_product(int16_t v1_columns, int16_t v2_columns, int16_t m_rows, int16_t m_columns) {
    BitMatrix v1(1, v1_columns);
    const BitMatrix v2(1, v2_columns);
    const BitMatrix m(m_rows, m_columns);
    multiply_vector_matrix(v1, v2, m);
}
void matrix_product(int16_t m1_columns, int16_t m2_columns, int16_t m3_rows, int16_t m3_columns) {
    BitMatrix m1(2, m1_columns);
    const BitMatrix m2(2, m2_columns);
    const BitMatrix m3(m3_rows, m3_columns);
    multiply_matrix_matrix(m1, m2, m3);
}
void whole_copy(int16_t target_columns, int16_t source_columns) {
    BitMatrix target(1, target_columns);
    const BitMatrix source(1, source_columns);
    copy_matrix_matrix(target, source);
}

// Each failed check: exact text on the error stream, status 255. Message 4 has no closing
// parenthesis and no line end; message 5 no separator after its first number. When both
// checks of a product would fail, only the first is reported.
TEST(matrix_ops_death_test, failed_checks_write_their_exact_text_and_end_with_255) {
    struct Case {
        const char* what;
        void (*call)();
        const char* text;
    };
    const Case cases[] = {
        {"target vector too long", [] { vector_product(5, 3, 3, 4); },
         "\n target vector length of 5 does not match number of columns (4) in matrix. \n"},
        {"both vector checks fail", [] { vector_product(7, 9, 3, 4); },
         "\n target vector length of 7 does not match number of columns (4) in matrix. \n"},
        {"negative count", [] { vector_product(-3, 3, 3, 4); },
         "\n target vector length of -3 does not match number of columns (4) in matrix. \n"},
        {"vector too short", [] { vector_product(4, 2, 3, 4); },
         "\n BitVector length of 2 does not match number of rows (3)\n"},
        {"target matrix too wide", [] { matrix_product(5, 3, 3, 4); },
         "\n target matrix with 5 does not match number of columns (4) in post matrix. \n"},
        {"both matrix checks fail", [] { matrix_product(6, 2, 3, 4); },
         "\n target matrix with 6 does not match number of columns (4) in post matrix. \n"},
        {"inner sizes differ", [] { matrix_product(4, 2, 3, 4); },
         "\n pre matrix number of columns (2) does not match post matrix number of rows ( 3"},
        {"whole copy of 2 words into 3", [] { whole_copy(48, 24); },
         "\n BitMatrix sizes do not match target.matrix_size = 3source.matrix_size = 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(255), ::testing::Eq(std::string(c.text)));
    }
}

}  // namespace
}  // namespace tembris
