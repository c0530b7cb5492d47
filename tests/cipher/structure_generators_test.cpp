// The planted structure: jumble permutation, cancelling rows, noisy code block, expanded A.
#include "cipher/structure_generators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "cipher_fixtures.h"
#include "random/library_generator.h"

namespace tembris {
namespace {

using testing::draws_taken;
using testing::scripted_draw;
using testing::serve_draws;
using testing::words_of;

void fill(BitMatrix& m, uint16_t word) {
    for (int16_t i = 0; i < m.matrix_size; ++i) {
        m.bm[i] = word;
    }
}

// Draws of the library generator, counted.
void serve_library_draws(uint16_t seed) {
    srand(seed);
    serve_draws([](int) { return rand(); });
}

// ---- jumble permutation

TEST(structure_generators_test, jumble_holds_every_row_group_once) {
    for (const int16_t G : {12, 24, 36, 48, 60}) {
        SCOPED_TRACE("G = " + std::to_string(G));
        BitMatrix J(G, 16);
        serve_library_draws(static_cast<uint16_t>(G));
        generate_jumble_matrix(J, scripted_draw);
        std::vector<uint16_t> entries = words_of(J);
        EXPECT_GE(draws_taken(), 2 * G * G);
        std::vector<uint16_t> identity(static_cast<size_t>(G));
        std::iota(identity.begin(), identity.end(), uint16_t{0});
        EXPECT_NE(entries, identity) << "no swaps were applied";
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, identity);
    }
}

TEST(structure_generators_test, jumble_follows_the_scripted_swaps) {
    // Draw i = i: with G = 3 no second index repeats the first, and every three steps swap
    // rows (0, 1), (2, 0), (1, 2). Nine steps: 0 1 2 -> 2 1 0 -> 0 1 2 -> 2 1 0.
    serve_draws([](int i) { return static_cast<int16_t>(i); });
    BitMatrix J(3, 16);
    generate_jumble_matrix(J, scripted_draw);
    EXPECT_EQ(words_of(J), (std::vector<uint16_t>{2, 1, 0}));
    EXPECT_EQ(draws_taken(), 18);
}

// ---- cancelling replacement rows

TEST(structure_generators_test, replacement_rows_take_draws_word_column_first) {
    // Draw i = i, L = 24: two word columns of eleven draws each; group 11 holds their XOR.
    serve_draws([](int i) { return static_cast<int16_t>(i); });
    BitMatrix R(48, 24);
    generate_replacement_rows(R, scripted_draw);
    EXPECT_EQ(draws_taken(), 22);
    std::vector<uint16_t> expected;
    for (uint16_t g = 0; g < 12; ++g) {
        const uint16_t word0 = g < 11 ? g : 11;       // 0 ^ 1 ^ ... ^ 10 = 11
        const uint16_t word1 = g < 11 ? 11 + g : 10;  // 11 ^ 12 ^ ... ^ 21 = 10
        for (int r = 0; r < 4; ++r) {
            expected.push_back(word0);
            expected.push_back(word1);
        }
    }
    EXPECT_EQ(words_of(R), expected);
}

TEST(structure_generators_test, one_row_from_every_group_cancels) {
    struct Case {
        int16_t L;
        int draws;
    };
    for (const Case c : {Case{24, 22}, Case{48, 69}, Case{120, 472}}) {
        SCOPED_TRACE("L = " + std::to_string(c.L));
        BitMatrix R(static_cast<int16_t>(2 * c.L), c.L);
        serve_library_draws(77);
        generate_replacement_rows(R, scripted_draw);
        EXPECT_EQ(draws_taken(), c.draws);
        const int w = R.row_width;
        const int groups = R.number_of_rows / 4;
        for (int g = 0; g < groups; ++g) {
            for (int r = 1; r < 4; ++r) {
                for (int j = 0; j < w; ++j) {
                    ASSERT_EQ(R.bm[(4 * g + r) * w + j], R.bm[4 * g * w + j])
                        << "rows of group " << g << " differ";
                }
            }
        }
        for (const uint16_t word : words_of(R)) {
            EXPECT_EQ(word & 0x8000, 0);
        }
        // Selections: offset 0 everywhere, offset 3 everywhere, and a mixed one.
        for (int selection = 0; selection < 3; ++selection) {
            std::vector<uint16_t> sum(static_cast<size_t>(w), 0);
            for (int g = 0; g < groups; ++g) {
                const int offset = selection == 0 ? 0 : selection == 1 ? 3 : (g * 7) % 4;
                for (int j = 0; j < w; ++j) {
                    sum[static_cast<size_t>(j)] ^= R.bm[(4 * g + offset) * w + j];
                }
            }
            EXPECT_EQ(sum, std::vector<uint16_t>(static_cast<size_t>(w), 0));
        }
        EXPECT_NE(words_of(R), std::vector<uint16_t>(static_cast<size_t>(R.matrix_size), 0));
    }
}

// ---- noisy code block

// Row, column and bit helpers for a B of a groups over 3a columns.
std::vector<int> own_columns(int t, int a) { return {t, a + t, 2 * a + t}; }

// The columns of the triples after t, in the order the noise is drawn: triple, then slot.
std::vector<int> noise_columns(int t, int a) {
    std::vector<int> columns;
    for (int u = t + 1; u < a; ++u) {
        for (int q = 0; q < 3; ++q) {
            columns.push_back(u + a * q);
        }
    }
    return columns;
}

// The fixed patterns alone: (1,0,0), (0,1,0), (0,0,1), (1,1,1) on each group's own triple.
BitMatrix& fixed_patterns(BitMatrix& expected, int a) {
    expected.reset();
    for (int t = 0; t < a; ++t) {
        const std::vector<int> own = own_columns(t, a);
        for (int m = 0; m < 3; ++m) {
            expected.set_matrix_bit(static_cast<int16_t>(4 * t + m), static_cast<int16_t>(own[m]));
            expected.set_matrix_bit(static_cast<int16_t>(4 * t + 3), static_cast<int16_t>(own[m]));
        }
    }
    return expected;
}

TEST(structure_generators_test, even_draws_leave_only_the_fixed_patterns) {
    BitMatrix B(32, 24), expected(32, 24);
    fill(B, 0xFFFF);  // cleared first
    serve_draws([](int) { return static_cast<int16_t>(32766); });
    generate_B_with_noise(B, scripted_draw);
    EXPECT_EQ(draws_taken(), 336);
    EXPECT_EQ(words_of(B), words_of(fixed_patterns(expected, 8)));
}

TEST(structure_generators_test, odd_draws_fill_every_later_triple) {
    const int a = 8;
    BitMatrix B(32, 24), expected(32, 24);
    serve_draws([](int) { return static_cast<int16_t>(32767); });
    generate_B_with_noise(B, scripted_draw);
    EXPECT_EQ(draws_taken(), 336);
    fixed_patterns(expected, a);
    for (int t = 0; t < a; ++t) {
        for (const int column : noise_columns(t, a)) {
            for (int r = 0; r < 4; ++r) {
                expected.set_matrix_bit(static_cast<int16_t>(4 * t + r),
                                        static_cast<int16_t>(column));
            }
        }
    }
    EXPECT_EQ(words_of(B), words_of(expected));
}

TEST(structure_generators_test, noise_is_drawn_row_by_row_with_rows_two_and_three_interleaved) {
    // Draw i = i, so a bit is set exactly when its draw has an odd index. Group t starts at
    // an even index; row 4t takes one draw per noise column, then row 4t + 1, then each
    // column takes a draw for row 4t + 2 (even index) followed by one for row 4t + 3 (odd).
    const int a = 8;
    BitMatrix B(32, 24), expected(32, 24);
    serve_draws([](int i) { return static_cast<int16_t>(i); });
    generate_B_with_noise(B, scripted_draw);
    EXPECT_EQ(draws_taken(), 336);
    fixed_patterns(expected, a);
    for (int t = 0; t < a; ++t) {
        const std::vector<int> noise = noise_columns(t, a);
        const int count = static_cast<int>(noise.size());
        for (int k = 0; k < count; ++k) {
            const auto column = static_cast<int16_t>(noise[static_cast<size_t>(k)]);
            if (k % 2 == 1) {
                expected.set_matrix_bit(static_cast<int16_t>(4 * t), column);
            }
            if ((count + k) % 2 == 1) {
                expected.set_matrix_bit(static_cast<int16_t>(4 * t + 1), column);
            }
            expected.set_matrix_bit(static_cast<int16_t>(4 * t + 3), column);
        }
    }
    EXPECT_EQ(words_of(B), words_of(expected));
}

TEST(structure_generators_test, rows_are_zero_before_their_own_triple_whatever_the_draws) {
    struct Case {
        int16_t L;
        int draws;
    };
    for (const Case c : {Case{24, 336}, Case{72, 3312}, Case{120, 9360}}) {
        SCOPED_TRACE("L = " + std::to_string(c.L));
        const int a = c.L / 3;
        BitMatrix B(static_cast<int16_t>(4 * a), c.L);
        serve_library_draws(5);
        generate_B_with_noise(B, scripted_draw);
        EXPECT_EQ(draws_taken(), c.draws);
        const int patterns[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
        int noise_bits = 0;
        for (int t = 0; t < a; ++t) {
            for (int r = 0; r < 4; ++r) {
                const auto row = static_cast<int16_t>(4 * t + r);
                for (int u = 0; u < a; ++u) {
                    const std::vector<int> slots = own_columns(u, a);
                    for (int m = 0; m < 3; ++m) {
                        const int bit = B.test_bit_set(row, static_cast<int16_t>(slots[m]));
                        if (u < t) {
                            ASSERT_EQ(bit, 0) << "row " << row << " triple " << u;
                        } else if (u == t) {
                            ASSERT_EQ(bit, patterns[r][m]) << "row " << row;
                        } else {
                            noise_bits += bit;
                        }
                    }
                }
            }
        }
        // The last group, with no later triple, was checked to hold its patterns alone.
        EXPECT_GT(noise_bits, 0) << "no noise was drawn";
    }
}

// ---- expansion of A

// A row of a bits tripled onto 3a columns, as row words of the expanded matrix.
std::vector<uint16_t> tripled(uint64_t z, int a) {
    const uint64_t bits = z | (z << a) | (z << (2 * a));
    std::vector<uint16_t> words;
    for (int w = 0; w < (3 * a + 15) / 16; ++w) {
        words.push_back(static_cast<uint16_t>(bits >> (16 * w)));
    }
    return words;
}

std::vector<uint16_t> expected_rows(const std::vector<uint64_t>& row_values, int a) {
    std::vector<uint16_t> words;
    for (const uint64_t z : row_values) {
        const std::vector<uint16_t> row = tripled(z, a);
        words.insert(words.end(), row.begin(), row.end());
    }
    return words;
}

TEST(structure_generators_test, expanded_A_orders_each_group_by_the_pair_mapping) {
    // A 4 x 4 with rows 0101, 0011, 1000, 1001 (column 0 least significant). Offsets:
    // 0 = pair (0,0) zero, 1 = (1,0) even row, 2 = (0,1) odd row, 3 = (1,1) their XOR.
    BitMatrix A(4, 4), A_expanded(8, 12);
    A.bm[0] = 0b0101;
    A.bm[1] = 0b0011;
    A.bm[2] = 0b1000;
    A.bm[3] = 0b1001;
    fill(A_expanded, 0xFFFF);  // cleared first
    expand_A(A_expanded, A);
    EXPECT_EQ(words_of(A_expanded),
              (std::vector<uint16_t>{0x000, 0x555, 0x333, 0x666, 0x000, 0x888, 0x999, 0x111}));
}

TEST(structure_generators_test, expanded_identity_gives_unit_vectors_tripled) {
    BitMatrix A(8, 8), A_expanded(16, 24);
    A.identitize();
    expand_A(A_expanded, A);
    std::vector<uint64_t> rows;
    for (int g = 0; g < 4; ++g) {
        const uint64_t even = uint64_t{1} << (2 * g);
        const uint64_t odd = uint64_t{1} << (2 * g + 1);
        rows.insert(rows.end(), {0, even, odd, even | odd});
    }
    EXPECT_EQ(words_of(A_expanded), expected_rows(rows, 8));
}

TEST(structure_generators_test, A_comes_back_from_its_expansion_and_damage_is_refused) {
    BitMatrix A(4, 4), A_expanded(8, 12);
    A.bm[0] = 0b0101;
    A.bm[1] = 0b0011;
    A.bm[2] = 0b1000;
    A.bm[3] = 0b1001;
    expand_A(A_expanded, A);
    BitMatrix back(4, 4);
    ASSERT_TRUE(recover_A(back, A_expanded));
    EXPECT_EQ(words_of(back), words_of(A));

    // One element off anywhere (a third that disagrees, a (1, 1) row that is not the
    // XOR, a (0, 0) row that is not zero) is not an expansion.
    for (int16_t row = 0; row < 8; ++row) {
        for (int16_t column : {0, 5, 11}) {
            A_expanded.bm[row] ^= static_cast<uint16_t>(1u << column);
            EXPECT_FALSE(recover_A(back, A_expanded)) << row << " " << column;
            A_expanded.bm[row] ^= static_cast<uint16_t>(1u << column);
        }
    }
    // Padding bits hold no element.
    A_expanded.bm[3] |= 0x8000;
    EXPECT_TRUE(recover_A(back, A_expanded));
    // Shapes that expand_A does not make.
    BitMatrix odd(3, 3), wrong(8, 11);
    EXPECT_FALSE(recover_A(odd, A_expanded));
    EXPECT_FALSE(recover_A(back, wrong));
}

}  // namespace
}  // namespace tembris
