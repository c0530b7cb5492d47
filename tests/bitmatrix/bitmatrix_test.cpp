// BitMatrix: storage layout, bit numbering, element, row and column operations, printing.
#include "bitmatrix/bitmatrix.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tembris {
namespace {

std::vector<BitMatrixType> words(const BitMatrix& m) {
    return std::vector<BitMatrixType>(m.bm, m.bm + m.matrix_size);
}

void fill(BitMatrix& m, const std::vector<BitMatrixType>& values) {
    ASSERT_EQ(static_cast<size_t>(m.matrix_size), values.size());
    for (size_t k = 0; k < values.size(); ++k) {
        m.bm[k] = values[k];
    }
}

// Everything `action` writes to standard output, captured at the descriptor so that
// C stdio output is seen exactly as a user would see it.
std::string stdout_of(const std::function<void()>& action) {
    std::fflush(stdout);
    std::FILE* capture = std::tmpfile();
    const int saved = dup(fileno(stdout));
    dup2(fileno(capture), fileno(stdout));
    action();
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    std::string text;
    std::rewind(capture);
    for (int ch = std::fgetc(capture); ch != EOF; ch = std::fgetc(capture)) {
        text.push_back(static_cast<char>(ch));
    }
    std::fclose(capture);
    return text;
}

TEST(bitmatrix_test, row_width_and_size_follow_the_column_count) {
    struct Case {
        int16_t rows, columns, row_width, matrix_size;
    };
    const Case cases[] = {{1, 0, 0, 0},  {3, 1, 1, 3},  {2, 15, 1, 2},      {2, 16, 1, 2},
                          {2, 17, 2, 4}, {1, 24, 2, 2}, {4, 31, 2, 8},      {4, 32, 2, 8},
                          {3, 33, 3, 9}, {3, 48, 3, 9}, {240, 120, 8, 1920}};
    for (const Case& c : cases) {
        const BitMatrix m(c.rows, c.columns);
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        EXPECT_EQ(m.number_of_rows, c.rows);
        EXPECT_EQ(m.number_of_columns, c.columns);
        EXPECT_EQ(m.row_width, c.row_width);
        EXPECT_EQ(m.matrix_size, c.matrix_size);
        EXPECT_EQ(words(m), std::vector<BitMatrixType>(c.matrix_size, 0)) << "padding included";
    }
}

TEST(bitmatrix_test, one_by_24_puts_column_17_in_bit_1_of_word_1) {
    BitMatrix m(1, 24);
    m.set_matrix_bit(0, 17);
    EXPECT_EQ(words(m), (std::vector<BitMatrixType>{0, 2}));
    m.set_matrix_bit(0, 0);
    EXPECT_EQ(words(m), (std::vector<BitMatrixType>{1, 2}));
}

TEST(bitmatrix_test, three_by_48_puts_last_element_in_top_bit_of_word_8) {
    BitMatrix m(3, 48);
    m.set_matrix_bit(2, 47);
    std::vector<BitMatrixType> expected(9, 0);
    expected[8] = 0x8000;
    EXPECT_EQ(words(m), expected);
    m.set_matrix_bit(1, 16);  // row 1 starts at word 3; column 16 is its second word's bit 0
    expected[4] = 0x0001;
    EXPECT_EQ(words(m), expected);
}

TEST(bitmatrix_test, every_column_lands_on_its_own_word_and_bit) {
    for (int16_t column = 0; column < 40; ++column) {
        BitMatrix m(2, 40);
        m.set_matrix_bit(1, column);
        std::vector<BitMatrixType> expected(6, 0);
        expected[3 + column / 16] = static_cast<BitMatrixType>(1u << (column % 16));
        EXPECT_EQ(words(m), expected) << "column " << column;
        EXPECT_EQ(m.get_index(column), column / 16);
        EXPECT_EQ(m.get_offset(column), column % 16);
        for (int16_t other = 0; other < 40; ++other) {
            EXPECT_EQ(m.test_bit_set(1, other), other == column ? 1 : 0);
            EXPECT_EQ(m.test_bit_set(0, other), 0);
        }
    }
}

TEST(bitmatrix_test, bit_tests_answer_exactly_zero_or_one_at_the_top_bit) {
    BitMatrix m(1, 32);
    m.set_matrix_bit(0, 15);
    m.set_matrix_bit(0, 31);
    EXPECT_EQ(words(m), (std::vector<BitMatrixType>{0x8000, 0x8000}));
    EXPECT_EQ(m.test_bit_set(0, 15), 1);
    EXPECT_EQ(m.test_bit_set(0, 31), 1);
    EXPECT_EQ(m.test_bit_reset(0, 15), 0);
    EXPECT_EQ(m.test_bit_set(0, 14), 0);
    EXPECT_EQ(m.test_bit_reset(0, 14), 1);
    EXPECT_EQ(m.test_bit_reset(0, 30), 1);
}

TEST(bitmatrix_test, set_and_reset_touch_one_bit_only) {
    BitMatrix m(2, 20);
    fill(m, {0x1234, 0x000F, 0xFFFF, 0xFFFF});
    m.set_matrix_bit(0, 0);
    m.set_matrix_bit(0, 0);  // a second set changes nothing
    m.reset_matrix_bit(1, 19);
    m.reset_matrix_bit(1, 19);
    m.reset_matrix_bit(0, 1);  // bit 1 of 0x1235 is clear already
    EXPECT_EQ(words(m), (std::vector<BitMatrixType>{0x1235, 0x000F, 0xFFFF, 0xFFF7}));
}

TEST(bitmatrix_test, swap_rows_exchanges_whole_words_with_padding) {
    BitMatrix m(3, 20);
    fill(m, {0x1111, 0xF00A, 0x2222, 0x0B0B, 0x3333, 0xC00C});
    m.swap_rows(0, 2);
    EXPECT_EQ(words(m),
              (std::vector<BitMatrixType>{0x3333, 0xC00C, 0x2222, 0x0B0B, 0x1111, 0xF00A}));
    m.swap_rows(1, 1);
    EXPECT_EQ(words(m),
              (std::vector<BitMatrixType>{0x3333, 0xC00C, 0x2222, 0x0B0B, 0x1111, 0xF00A}));
}

TEST(bitmatrix_test, xor_row_adds_one_row_into_another) {
    BitMatrix m(2, 16);
    for (int16_t c = 4; c <= 7; ++c) m.set_matrix_bit(0, c);
    for (int16_t c : {0, 1, 2, 3, 8, 9, 10, 11}) m.set_matrix_bit(1, c);
    m.xor_row(0, 1);
    EXPECT_EQ(words(m), (std::vector<BitMatrixType>{0x0FFF, 0x0F0F}));

    BitMatrix padded(2, 20);
    fill(padded, {0x00FF, 0xF001, 0x0F0F, 0x3003});
    padded.xor_row(1, 0);
    EXPECT_EQ(words(padded), (std::vector<BitMatrixType>{0x00FF, 0xF001, 0x0FF0, 0xC002}));
    padded.xor_row(0, 0);
    EXPECT_EQ(words(padded), (std::vector<BitMatrixType>{0x0000, 0x0000, 0x0FF0, 0xC002}));
}

TEST(bitmatrix_test, swap_columns_exchanges_elements_in_every_row) {
    // Rows cover the four cases of the two elements: 00, 10, 01, 11.
    BitMatrix m(4, 20);
    m.set_matrix_bit(1, 2);
    m.set_matrix_bit(2, 17);
    m.set_matrix_bit(3, 2);
    m.set_matrix_bit(3, 17);
    for (int16_t r = 0; r < 4; ++r) m.bm[r * 2 + 1] |= 0xF000;  // padding must stay
    m.swap_columns(2, 17);
    EXPECT_EQ(words(m), (std::vector<BitMatrixType>{0x0000, 0xF000, 0x0000, 0xF002, 0x0004, 0xF000,
                                                    0x0004, 0xF002}));
    m.swap_columns(17, 17);
    EXPECT_EQ(words(m), (std::vector<BitMatrixType>{0x0000, 0xF000, 0x0000, 0xF002, 0x0004, 0xF000,
                                                    0x0004, 0xF002}));
}

TEST(bitmatrix_test, xor_column_flips_where_the_other_column_is_set) {
    BitMatrix m(4, 20);
    m.set_matrix_bit(1, 2);
    m.set_matrix_bit(2, 17);
    m.set_matrix_bit(3, 2);
    m.set_matrix_bit(3, 17);
    m.xor_column(2, 17);  // column 2 := column 2 XOR column 17: rows 0..3 give 0, 1, 1, 0
    EXPECT_EQ(words(m), (std::vector<BitMatrixType>{0x0000, 0x0000, 0x0004, 0x0000, 0x0004, 0x0002,
                                                    0x0000, 0x0002}));
    m.xor_column(17, 17);
    EXPECT_EQ(words(m), (std::vector<BitMatrixType>{0x0000, 0x0000, 0x0004, 0x0000, 0x0004, 0x0000,
                                                    0x0000, 0x0000}));
}

TEST(bitmatrix_test, reset_clears_padding_too) {
    BitMatrix m(3, 17);
    fill(m, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
    m.reset();
    EXPECT_EQ(words(m), std::vector<BitMatrixType>(6, 0));
}

TEST(bitmatrix_test, identitize_sets_the_diagonal_only) {
    BitMatrix m(17, 17);
    for (int16_t k = 0; k < m.matrix_size; ++k) m.bm[k] = 0xA5A5;
    m.identitize();
    for (int16_t r = 0; r < 17; ++r) {
        const BitMatrixType low = r < 16 ? static_cast<BitMatrixType>(1u << r) : 0;
        const BitMatrixType high = r == 16 ? 1 : 0;
        EXPECT_EQ(m.bm[2 * r], low) << "row " << r;
        EXPECT_EQ(m.bm[2 * r + 1], high) << "row " << r;
    }
}

TEST(bitmatrix_test, print_matrix_writes_rows_of_digits_without_a_final_line_end) {
    BitMatrix square(3, 3);
    fill(square, {0x0006, 0x0005, 0x0003});
    square.identitize();
    EXPECT_EQ(stdout_of([&] { square.print_matrix(); }), "\n100\n010\n001");

    const BitMatrix zero(2, 3);
    EXPECT_EQ(stdout_of([&] { zero.print_matrix(); }), "\n000\n000");

    BitMatrix padded(1, 3);
    fill(padded, {0xFFF5});  // columns 0 and 2 set; the rest is padding and not shown
    EXPECT_EQ(stdout_of([&] { padded.print_matrix(); }), "\n101");

    BitMatrix wide(1, 18);
    wide.set_matrix_bit(0, 16);
    EXPECT_EQ(stdout_of([&] { wide.print_matrix(); }), "\n000000000000000010");

    const BitMatrix no_rows(0, 5);
    EXPECT_EQ(stdout_of([&] { no_rows.print_matrix(); }), "");
    const BitMatrix no_columns(2, 0);
    EXPECT_EQ(stdout_of([&] { no_columns.print_matrix(); }), "\n\n");
}

TEST(bitmatrix_death_test, identitize_refuses_a_matrix_that_is_not_square) {
    EXPECT_EXIT(
        {
            BitMatrix m(3, 4);
            m.identitize();
        },
        ::testing::ExitedWithCode(255), ::testing::Eq(std::string("\nMatrix not square\n")));
}

}  // namespace
}  // namespace tembris
