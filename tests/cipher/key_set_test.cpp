// The key set's table of matrices, the group-count rule and the key set from a phrase.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/group_count.h"
#include "cipher/key_set_from_phrase.h"
#include "cipher/key_set_matrices.h"
#include "known_answers.h"

namespace tembris {
namespace {

TEST(key_set_matrices_test, every_matrix_the_object_makes_once_keys_first_public_key_first) {
    Crypto C(48);
    // Written out here, apart from the table, so that a member the table forgets shows.
    const std::set<const BitMatrix*> made = {C.public_key_K,
                                             C.key_M,
                                             C.key_M_inverse,
                                             C.replacement_rows,
                                             C.key_T_with_noise,
                                             C.key_T_replaced,
                                             C.key_T_to_be_jumbled,
                                             C.key_Jumble,
                                             C.key_I,
                                             C.plain_text,
                                             C.expanded_text,
                                             C.encrypted_text,
                                             C.intermediate_text,
                                             C.resultant_text,
                                             C.decrypted_text,
                                             C.reverted_text,
                                             C.Work_M,
                                             C.Work_A,
                                             C.A,
                                             C.A_inverse,
                                             C.B,
                                             C.A_expanded,
                                             C.X,
                                             C.X_decoded,
                                             C.unpadded_plain_text};
    ASSERT_EQ(made.size(), 25u);
    std::set<const BitMatrix*> listed;
    std::set<std::string_view> names;
    std::vector<std::string_view> keys;
    std::vector<std::string_view> open;
    for (const KeySetMatrix& m : key_set_matrices()) {
        listed.insert(C.*m.member);
        names.insert(m.name);
        EXPECT_EQ(key_set_matrix(m.name), &m);
        if (m.role == MatrixRole::key) {
            EXPECT_EQ(keys.size(), static_cast<size_t>(&m - key_set_matrices().data()))
                << m.name << " comes after a matrix that is no key";
            keys.push_back(m.name);
        }
        if (m.is_public) {
            open.push_back(m.name);
        }
    }
    EXPECT_EQ(listed, made);
    EXPECT_EQ(names.size(), 25u);
    const std::vector<std::string_view> listing_order = {"public_key_K",
                                                         "key_M",
                                                         "key_M_inverse",
                                                         "key_I",
                                                         "replacement_rows",
                                                         "key_T_with_noise",
                                                         "key_T_replaced",
                                                         "key_T_to_be_jumbled",
                                                         "key_Jumble",
                                                         "A",
                                                         "A_inverse",
                                                         "A_expanded",
                                                         "B"};
    EXPECT_EQ(keys, listing_order);
    EXPECT_EQ(open, (std::vector<std::string_view>{"public_key_K", "encrypted_text"}));
    EXPECT_EQ(key_set_matrix("Work_M")->role, MatrixRole::work_space);
    EXPECT_EQ(key_set_matrix("X")->role, MatrixRole::block_vector);
    EXPECT_EQ(key_set_matrix("unpadded_decrypted_text"), nullptr);
    EXPECT_EQ(key_set_matrix("key_m"), nullptr);
}

TEST(key_set_matrices_test, the_private_key_file_holds_four_matrices_in_file_order) {
    Crypto C(24);
    std::vector<const BitMatrix*> held;
    for (BitMatrix* Crypto::*member : private_key_file_members()) {
        held.push_back(C.*member);
    }
    EXPECT_EQ(held, (std::vector<const BitMatrix*>{C.public_key_K, C.key_M_inverse,
                                                   C.key_T_with_noise, C.key_Jumble}));
}

TEST(group_count_test, a_public_key_header_names_its_group_count_or_none) {
    struct Case {
        int rows, columns, row_width, size;
        int groups;
    };
    const Case cases[] = {
        {48, 24, 2, 96, 1},    {96, 48, 3, 288, 2},    {144, 72, 5, 720, 3},
        {192, 96, 6, 1152, 4}, {240, 120, 8, 1920, 5}, {288, 144, 9, 2592, 0},  // six groups
        {0, 0, 0, 0, 0},       {-1, -1, -1, -1, 0},  // zero bytes; end of file
        {48, 24, 2, 95, 0},    {48, 24, 1, 48, 0},     {24, 24, 2, 48, 0},  // key_M_inverse's
        {36, 18, 2, 72, 0},  // columns not whole groups
    };
    for (const Case& c : cases) {
        EXPECT_EQ(groups_of_public_key_header(c.rows, c.columns, c.row_width, c.size), c.groups)
            << c.rows << " " << c.columns << " " << c.row_width << " " << c.size;
    }
    EXPECT_FALSE(is_group_count(0));
    EXPECT_TRUE(is_group_count(1));
    EXPECT_TRUE(is_group_count(5));
    EXPECT_FALSE(is_group_count(6));
    EXPECT_EQ(block_length_of(5), 120);
}

TEST(group_count_test, a_block_length_names_its_group_count_or_none) {
    const int cases[][2] = {{24, 1}, {48, 2}, {120, 5}, {0, 0},   {23, 0},
                            {25, 0}, {36, 0}, {144, 0}, {-24, 0}, {96, 4}};
    for (const auto& [L, groups] : cases) {
        EXPECT_EQ(groups_of_block_length(L), groups) << L;
    }
}

TEST(group_count_test, texts_name_counts_with_their_plural) {
    EXPECT_EQ(group_count_range(), "1 to 5");
    EXPECT_EQ(groups_text(1), "1 group");
    EXPECT_EQ(groups_text(2), "2 groups");
    EXPECT_EQ(groups_text(5), "5 groups");
    EXPECT_EQ(group_count_refusal("7"), "the group count is 1 to 5, not 7");
    EXPECT_EQ(group_count_refusal(""), "the group count is 1 to 5, not ");
}

// A phrase empty up to its first zero byte makes no key set, and no generation is asked for.
TEST(key_set_from_phrase_test, an_empty_phrase_is_refused_before_any_draw) {
    static int generations = 0;
    generations = 0;
    set_phrase_key_generation([](Crypto&, const char*) { ++generations; });
    for (const std::string& phrase : {std::string(), std::string("\0abc", 4)}) {
        EXPECT_EQ(key_set_from_phrase(1, phrase), nullptr);
    }
    EXPECT_NE(key_set_from_phrase(1, "a"), nullptr);
    set_phrase_key_generation(nullptr);
    EXPECT_EQ(generations, 1);
}

// A replacement sees every key set made from a phrase, and null restores the generation.
TEST(key_set_from_phrase_test, an_installed_generation_replaces_every_one_until_removed) {
    static std::vector<std::string> seen;
    seen.clear();
    set_phrase_key_generation([](Crypto& C, const char* phrase) {
        seen.emplace_back(phrase);
        C.key_M->set_matrix_bit(0, 0);
    });
    const auto replaced = key_set_from_phrase(2, std::string("abc\0def", 7));
    Crypto object(24);
    generate_from_phrase(object, "second");
    set_phrase_key_generation(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"abc", "second"}));
    EXPECT_EQ(replaced->unpadded_length, 48);
    EXPECT_EQ(replaced->key_M->test_bit_set(0, 0), 1);

    // Back to the generation itself: public_key_K of the vectors' one-group key file.
    const auto generated = key_set_from_phrase(1, testing::phrase_of(1));
    const std::string file = testing::g_file(1, "pub");
    ASSERT_EQ(file.size(), 200u);
    const BitMatrix& K = *generated->public_key_K;
    for (int16_t k = 0; k < K.matrix_size; ++k) {
        const auto low = static_cast<uint8_t>(file[8 + 2 * static_cast<size_t>(k)]);
        const auto high = static_cast<uint8_t>(file[9 + 2 * static_cast<size_t>(k)]);
        ASSERT_EQ(K.bm[k], low | (high << 8)) << "word " << k;
    }
}

}  // namespace
}  // namespace tembris
