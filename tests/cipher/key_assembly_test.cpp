// Key assembly: the known key sets of every group count, their algebra, the jumble checks.
#include "cipher/key_assembly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "cipher/crypto.h"
#include "cipher_fixtures.h"
#include "program_run.h"
#include "random/key_phrase_source.h"
#include "random/library_generator.h"

namespace tembris {
namespace {

using testing::g_file;
using testing::MatrixRecord;
using testing::phrase_of;
using testing::read_matrix_records;
using testing::record_of;
using testing::words_of;

void generate_from_phrase(Crypto& c, const std::string& phrase) {
    new_randomize(phrase.c_str());
    c.GENERATE();
}

// The public-key file holds public_key_K; the private-key file public_key_K,
// key_M_inverse, key_T_with_noise and key_Jumble, in that order.
void expect_known_key_set(const Crypto& c, int group_count) {
    const std::vector<MatrixRecord> pub = read_matrix_records(g_file(group_count, "pub"));
    ASSERT_EQ(pub.size(), 1u);
    EXPECT_EQ(record_of(*c.public_key_K), pub[0]) << "public_key_K";
    const std::vector<MatrixRecord> priv = read_matrix_records(g_file(group_count, "priv"));
    ASSERT_EQ(priv.size(), 4u);
    EXPECT_EQ(record_of(*c.public_key_K), priv[0]) << "public_key_K";
    EXPECT_EQ(record_of(*c.key_M_inverse), priv[1]) << "key_M_inverse";
    EXPECT_EQ(record_of(*c.key_T_with_noise), priv[2]) << "key_T_with_noise";
    EXPECT_EQ(record_of(*c.key_Jumble), priv[3]) << "key_Jumble";
}

std::vector<uint16_t> identity_words(int16_t n) {
    BitMatrix I(n, n);
    I.identitize();
    return words_of(I);
}

TEST(key_assembly_test, phrase_rebuilds_the_known_key_set_of_every_group_count) {
    for (int n = 1; n <= 5; ++n) {
        // Streamed, not joined with +: GCC 12 on i686 warns falsely (-Wrestrict) on the join.
        SCOPED_TRACE(::testing::Message() << "group count " << n);
        Crypto c(static_cast<int16_t>(24 * n));
        generate_from_phrase(c, phrase_of(n));
        expect_known_key_set(c, n);
        EXPECT_EQ(words_of(*c.key_I), identity_words(c.unpadded_length));
    }
}

TEST(key_assembly_test, earlier_cycles_and_earlier_keys_change_nothing) {
    // Largest first, each object generating once from the library generator before its
    // phrase: the key-phrase source must start afresh at every seeding.
    for (int n = 5; n >= 1; --n) {
        SCOPED_TRACE(::testing::Message() << "group count " << n);
        Crypto c(static_cast<int16_t>(24 * n));
        srand(static_cast<uint16_t>(n));
        c.generate_keys(rand);
        generate_from_phrase(c, phrase_of(n % 5 + 1));  // another set's phrase
        generate_from_phrase(c, phrase_of(n));
        expect_known_key_set(c, n);
    }
}

TEST(key_assembly_test, key_I_is_the_identity_for_library_draws_too) {
    for (const int16_t L : {24, 48, 72, 96, 120}) {
        SCOPED_TRACE("L = " + std::to_string(L));
        Crypto c(L);
        srand(static_cast<uint16_t>(L * 3));
        c.generate_keys(rand);
        EXPECT_EQ(words_of(*c.key_I), identity_words(L));
        EXPECT_NE(words_of(*c.key_M), identity_words(L));
    }
}

TEST(key_assembly_test, public_key_is_every_group_of_the_product_once_in_jumble_order) {
    Crypto c(72);
    generate_from_phrase(c, phrase_of(3));
    const BitMatrix& K = *c.public_key_K;
    const BitMatrix& T = *c.key_T_to_be_jumbled;
    const int groups = K.number_of_rows / 4;
    const int group_words = 4 * K.row_width;
    std::vector<uint16_t> used;
    for (int i = 0; i < groups; ++i) {
        const uint16_t g = c.key_Jumble->bm[i];
        ASSERT_LT(g, groups);
        used.push_back(g);
        EXPECT_TRUE(std::equal(K.bm + i * group_words, K.bm + (i + 1) * group_words,
                               T.bm + g * group_words))
            << "group " << i << " of public_key_K is not group " << g;
    }
    std::sort(used.begin(), used.end());
    std::vector<uint16_t> all(static_cast<size_t>(groups));
    std::iota(all.begin(), all.end(), uint16_t{0});
    EXPECT_EQ(used, all);
}

TEST(key_assembly_test, replacement_rows_vanish_from_a_selection_of_one_row_per_group) {
    Crypto c(48);
    generate_from_phrase(c, phrase_of(2));
    const int w = c.key_T_replaced->row_width;
    for (const int offset : {0, 1, 2, 3}) {
        std::vector<uint16_t> replaced(static_cast<size_t>(w), 0), noise(replaced);
        for (int g = 0; g < c.key_T_replaced->number_of_rows / 4; ++g) {
            for (int j = 0; j < w; ++j) {
                replaced[static_cast<size_t>(j)] ^= c.key_T_replaced->bm[(4 * g + offset) * w + j];
                noise[static_cast<size_t>(j)] ^= c.key_T_with_noise->bm[(4 * g + offset) * w + j];
            }
        }
        EXPECT_EQ(replaced, noise) << "offset " << offset;
    }
    EXPECT_NE(words_of(*c.key_T_replaced), words_of(*c.key_T_with_noise));
}

TEST(key_assembly_test, empty_phrase_ends_key_generation_with_252) {
    EXPECT_EXIT(
        {
            Crypto c(24);
            generate_from_phrase(c, "");
        },
        ::testing::ExitedWithCode(252), "^\nnew_random error$");
}

// ---- jumble_row_groups_of_matrix

void fill_counting(BitMatrix& m, uint16_t first) {
    for (int16_t i = 0; i < m.matrix_size; ++i) {
        m.bm[i] = static_cast<uint16_t>(first + i);
    }
}

TEST(key_assembly_test, jumble_moves_whole_row_groups) {
    // T: 3 groups of 4 rows of 2 words, word k holding 100 + k. J = 2, 0, 1.
    BitMatrix K(12, 20), T(12, 20), J(3, 16);
    fill_counting(T, 100);
    fill_counting(K, 7);
    J.bm[0] = 2;
    J.bm[1] = 0;
    J.bm[2] = 1;
    jumble_row_groups_of_matrix(K, T, J);
    std::vector<uint16_t> expected;
    for (const uint16_t g : {2, 0, 1}) {
        for (uint16_t k = 0; k < 8; ++k) {
            expected.push_back(static_cast<uint16_t>(100 + 8 * g + k));
        }
    }
    EXPECT_EQ(words_of(K), expected);
}

TEST(key_assembly_test, jumble_leaves_rows_past_the_jumbled_groups_zero) {
    BitMatrix K(16, 20), T(16, 20), J(2, 16);
    fill_counting(T, 100);
    fill_counting(K, 7);
    J.bm[0] = 1;
    J.bm[1] = 0;
    jumble_row_groups_of_matrix(K, T, J);
    std::vector<uint16_t> expected;
    for (uint16_t k = 0; k < 8; ++k) expected.push_back(static_cast<uint16_t>(108 + k));
    for (uint16_t k = 0; k < 8; ++k) expected.push_back(static_cast<uint16_t>(100 + k));
    expected.resize(32, 0);
    EXPECT_EQ(words_of(K), expected);
}

void jumble_shapes(int16_t k_rows, int16_t k_columns, int16_t t_rows, int16_t t_columns,
                   int16_t j_rows, int16_t j_columns) {
    BitMatrix K(k_rows, k_columns), T(t_rows, t_columns), J(j_rows, j_columns);
    jumble_row_groups_of_matrix(K, T, J);
}

TEST(key_assembly_test, jumble_refuses_mismatched_shapes_in_order) {
    struct Case {
        int16_t k_rows, k_columns, t_rows, t_columns, j_rows, j_columns;
        const char* text;
    };
    const Case cases[] = {
        {48, 24, 48, 24, 13, 16, "^\n error 1 in jumble specifications \nK = 48J = 13$"},
        // Too many groups and two words per row: the group count is checked first.
        {48, 24, 48, 24, 13, 32, "^\n error 1 in jumble specifications \nK = 48J = 13$"},
        {48, 24, 48, 24, 12, 32, "^\n error 2 in jumble specifications \n$"},
        {48, 24, 44, 24, 12, 16, "^\n error 3 in jumble specifications \n$"},
        {48, 24, 48, 16, 12, 16, "^\n error 4 in jumble specifications \n$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EXIT(
            jumble_shapes(c.k_rows, c.k_columns, c.t_rows, c.t_columns, c.j_rows, c.j_columns),
            ::testing::ExitedWithCode(255), c.text);
    }
}

}  // namespace
}  // namespace tembris
