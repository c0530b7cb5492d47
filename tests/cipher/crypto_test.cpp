// The cipher object: dimensions of every member, and the in-memory block copies.
#include "cipher/crypto.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cipher_fixtures.h"

namespace tembris {
namespace {

using testing::words_of;

struct Dimensions {
    int16_t L;
    int16_t P;
    int16_t two_P;
    int16_t jumble_rows;      // (2L)/4
    int16_t a;                // P/3
    int16_t B_rows;           // (4P)/3
    int16_t A_expanded_rows;  // (2P)/3
};

// The five block sizes of the dialogue, the short and odd lengths 8 and 30, and 100,
// whose padded length 102 differs from it.
const Dimensions dimension_cases[] = {
    {24, 24, 48, 12, 8, 32, 16},    {48, 48, 96, 24, 16, 64, 32},     {72, 72, 144, 36, 24, 96, 48},
    {96, 96, 192, 48, 32, 128, 64}, {120, 120, 240, 60, 40, 160, 80}, {8, 12, 24, 4, 4, 16, 8},
    {30, 30, 60, 15, 10, 40, 20},   {100, 102, 204, 50, 34, 136, 68},
};

struct Shape {
    const char* name;
    const BitMatrix* m;
    int rows;
    int columns;
};

TEST(crypto_test, every_member_has_its_dimensions_and_starts_zero) {
    for (const Dimensions& d : dimension_cases) {
        SCOPED_TRACE("L = " + std::to_string(d.L));
        const Crypto c(d.L);
        EXPECT_EQ(c.unpadded_length, d.L);
        EXPECT_EQ(c.padded_length, d.P);
        const Shape shapes[] = {
            {"public_key_K", c.public_key_K, d.two_P, d.L},
            {"key_M", c.key_M, d.L, d.L},
            {"key_M_inverse", c.key_M_inverse, d.L, d.L},
            {"replacement_rows", c.replacement_rows, d.two_P, d.L},
            {"key_T_with_noise", c.key_T_with_noise, d.two_P, d.L},
            {"key_T_replaced", c.key_T_replaced, d.two_P, d.L},
            {"key_T_to_be_jumbled", c.key_T_to_be_jumbled, d.two_P, d.L},
            {"key_Jumble", c.key_Jumble, d.jumble_rows, 16},
            {"key_I", c.key_I, d.L, d.L},
            {"plain_text", c.plain_text, 1, d.P},
            {"expanded_text", c.expanded_text, 1, d.two_P},
            {"encrypted_text", c.encrypted_text, 1, d.L},
            {"intermediate_text", c.intermediate_text, 1, d.P},
            {"resultant_text", c.resultant_text, 1, d.P},
            {"decrypted_text", c.decrypted_text, 1, d.L},
            {"reverted_text", c.reverted_text, 1, d.L},
            {"Work_M", c.Work_M, d.P, d.P},
            {"Work_A", c.Work_A, d.a, d.a},
            {"A", c.A, d.a, d.a},
            {"A_inverse", c.A_inverse, d.a, d.a},
            {"B", c.B, d.B_rows, d.L},
            {"A_expanded", c.A_expanded, d.A_expanded_rows, d.P},
            {"X", c.X, 1, d.a},
            {"X_decoded", c.X_decoded, 1, d.a},
            {"unpadded_plain_text", c.unpadded_plain_text, 1, d.L},
        };
        std::set<const BitMatrix*> distinct;
        for (const Shape& s : shapes) {
            SCOPED_TRACE(s.name);
            ASSERT_NE(s.m, nullptr);
            distinct.insert(s.m);
            EXPECT_EQ(s.m->number_of_rows, s.rows);
            EXPECT_EQ(s.m->number_of_columns, s.columns);
            EXPECT_EQ(s.m->row_width, (s.columns + 15) / 16);
            EXPECT_EQ(words_of(*s.m), std::vector<uint16_t>(s.rows * ((s.columns + 15) / 16), 0));
        }
        EXPECT_EQ(distinct.size(), 25u) << "two members share one matrix";
        EXPECT_EQ(c.unpadded_decrypted_text, nullptr);
    }
}

TEST(crypto_test, copies_move_whole_words_including_padding_bits) {
    Crypto c(24);
    BitMatrix block(1, 24);
    block.bm[0] = 0xBEEF;
    block.bm[1] = 0xA5C3;  // 0xA5 lies in the padding bits past column 23

    c.set_plain_text(block);
    EXPECT_EQ(words_of(*c.unpadded_plain_text), (std::vector<uint16_t>{0xBEEF, 0xA5C3}));
    EXPECT_EQ(words_of(*c.encrypted_text), (std::vector<uint16_t>{0, 0}));

    c.set_encrypted_text(block);
    BitMatrix out(1, 24);
    c.get_encrypted_text(out);
    EXPECT_EQ(words_of(out), (std::vector<uint16_t>{0xBEEF, 0xA5C3}));
    EXPECT_EQ(words_of(block), (std::vector<uint16_t>{0xBEEF, 0xA5C3}));
}

TEST(crypto_test, fresh_object_gives_an_all_zero_decrypted_block) {
    const Crypto c(120);
    BitMatrix out(1, 120);
    for (int16_t i = 0; i < out.matrix_size; ++i) {
        out.bm[i] = 0xFFFF;
    }
    c.get_decrypted_text(out);
    EXPECT_EQ(words_of(out), std::vector<uint16_t>(8, 0));
}

using CopyOperation = std::function<void(Crypto&, BitMatrix&)>;

struct NamedCopy {
    const char* name;
    CopyOperation run;
};

const NamedCopy copy_cases[] = {
    {"set_plain_text", [](Crypto& c, BitMatrix& v) { c.set_plain_text(v); }},
    {"set_encrypted_text", [](Crypto& c, BitMatrix& v) { c.set_encrypted_text(v); }},
    {"get_encrypted_text", [](Crypto& c, BitMatrix& v) { c.get_encrypted_text(v); }},
    {"get_decrypted_text", [](Crypto& c, BitMatrix& v) { c.get_decrypted_text(v); }},
};

void copy_with(const CopyOperation& run, int16_t rows, int16_t columns) {
    Crypto c(24);
    BitMatrix v(rows, columns);
    run(c, v);
}

TEST(crypto_test, copies_refuse_anything_but_a_vector_of_the_block_length) {
    for (const NamedCopy& op : copy_cases) {
        SCOPED_TRACE(op.name);
        EXPECT_EXIT(copy_with(op.run, 2, 24), ::testing::ExitedWithCode(255),
                    "^\n not a vector\n$");
        // The row check comes first: a 2 x 16 matrix is not a vector before it is too short.
        EXPECT_EXIT(copy_with(op.run, 2, 16), ::testing::ExitedWithCode(255),
                    "^\n not a vector\n$");
        EXPECT_EXIT(copy_with(op.run, 1, 16), ::testing::ExitedWithCode(255),
                    "^\n vector not right length \n$");
        EXPECT_EXIT(copy_with(op.run, 1, 32), ::testing::ExitedWithCode(255),
                    "^\n vector not right length \n$");
    }
}

}  // namespace
}  // namespace tembris
