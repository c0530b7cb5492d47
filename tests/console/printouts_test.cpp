// The inspection printouts: each label, the member under it, and the order of command L.
#include "console/printouts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cipher/crypto.h"
#include "cipher/key_set_matrices.h"
#include "random/library_generator.h"

namespace tembris {
namespace {

std::string captured(void (Crypto::*print)() const, const Crypto& C) {
    ::testing::internal::CaptureStdout();
    (C.*print)();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

// What a printout of `rows` x `columns` under `label` looks like when only the cells
// listed are 1: every row starts with a line end, nothing follows the last row.
std::string expected_printout(const std::string& label, int rows, int columns,
                              const std::vector<std::pair<int, int>>& ones) {
    std::string text = label;
    for (int r = 0; r < rows; ++r) {
        std::string row(static_cast<size_t>(columns), '0');
        for (const auto& [row_of_one, column_of_one] : ones) {
            if (row_of_one == r) {
                row[static_cast<size_t>(column_of_one)] = '1';
            }
        }
        text += "\n" + row;
    }
    return text;
}

struct Printout {
    void (Crypto::*print)() const;
    BitMatrix* Crypto::*member;
    const char* label;
};

const Printout every_printout[] = {
    {&Crypto::print_X, &Crypto::X, "\nX is"},
    {&Crypto::print_X_decoded, &Crypto::X_decoded, "\nX_decoded is"},
    {&Crypto::print_A, &Crypto::A, "\nA is"},
    {&Crypto::print_A_inverse, &Crypto::A_inverse, "\nA_inverse is"},
    {&Crypto::print_A_expanded, &Crypto::A_expanded, "\nA_expanded is"},
    {&Crypto::print_B, &Crypto::B, "\nB is"},
    {&Crypto::print_public_key_K, &Crypto::public_key_K, "\npublic_key_K is"},
    {&Crypto::print_key_M, &Crypto::key_M, "\nkey_M is"},
    {&Crypto::print_key_M_inverse, &Crypto::key_M_inverse, "\nkey_M_inverse is"},
    {&Crypto::print_key_I, &Crypto::key_I, "\nkey_I is"},
    {&Crypto::print_replacements_rows, &Crypto::replacement_rows, "\nreplacement_rows are"},
    {&Crypto::print_key_T_with_noise, &Crypto::key_T_with_noise, "\nkey_T_with_noise is"},
    {&Crypto::print_key_T_replaced, &Crypto::key_T_replaced, "\nkey_T_replaced is"},
    {&Crypto::print_key_T_to_be_jumbled, &Crypto::key_T_to_be_jumbled, "\nkey_T_to_be_jumbled is"},
    {&Crypto::print_key_Jumble, &Crypto::key_Jumble, "\nkey_Jumble is"},
    {&Crypto::print_unpadded_plain_text, &Crypto::unpadded_plain_text, "\nunpadded_plain_text_is"},
    {&Crypto::print_plain_text, &Crypto::plain_text, "\nplain_text is"},
    {&Crypto::print_expanded_text, &Crypto::expanded_text, "\nexpanded_text is"},
    {&Crypto::print_encrypted_text, &Crypto::encrypted_text, "\nencrypted_text is"},
    {&Crypto::print_intermediate_text, &Crypto::intermediate_text, "\nintermediate_text is"},
    {&Crypto::print_resultant_text, &Crypto::resultant_text, "\nresultant_text is"},
    {&Crypto::print_decrypted_text, &Crypto::decrypted_text, "\ndecrypted_text is"},
    {&Crypto::print_reverted_text, &Crypto::reverted_text, "\nreverted_text is"},
};

// Each printout marks the first and last cell of its own member only, so a printout
// that shows another matrix of the same shape shows zeros there instead.
TEST(printouts_test, every_printout_shows_its_own_member_under_its_label) {
    for (const Printout& p : every_printout) {
        Crypto C(48);
        BitMatrix& m = *(C.*(p.member));
        const int last_row = m.number_of_rows - 1;
        const int last_column = m.number_of_columns - 1;
        m.set_matrix_bit(0, 0);
        m.set_matrix_bit(static_cast<int16_t>(last_row), static_cast<int16_t>(last_column));
        EXPECT_EQ(captured(p.print, C),
                  expected_printout(p.label, m.number_of_rows, m.number_of_columns,
                                    {{0, 0}, {last_row, last_column}}))
            << p.label;
    }
}

// Command L at one group: the eleven printouts in their fixed order, with their shapes,
// and nothing written before, between or after them.
TEST(printouts_test, show_stuff_prints_keys_then_vectors_in_order) {
    struct Piece {
        BitMatrix* Crypto::*member;
        const char* label;
        int rows;
        int columns;
    };
    const Piece pieces[] = {
        {&Crypto::key_M, "\nkey_M is", 24, 24},
        {&Crypto::public_key_K, "\npublic_key_K is", 48, 24},
        {&Crypto::key_M_inverse, "\nkey_M_inverse is", 24, 24},
        {&Crypto::key_T_with_noise, "\nkey_T_with_noise is", 48, 24},
        {&Crypto::key_T_to_be_jumbled, "\nkey_T_to_be_jumbled is", 48, 24},
        {&Crypto::plain_text, "\nplain_text is", 1, 24},
        {&Crypto::expanded_text, "\nexpanded_text is", 1, 48},
        {&Crypto::encrypted_text, "\nencrypted_text is", 1, 24},
        {&Crypto::reverted_text, "\nreverted_text is", 1, 24},
        {&Crypto::resultant_text, "\nresultant_text is", 1, 24},
        {&Crypto::decrypted_text, "\ndecrypted_text is", 1, 24},
    };
    Crypto C(24);
    std::string expected;
    int marker = 0;
    for (const Piece& piece : pieces) {
        // A different column in each member tells the members apart.
        (C.*(piece.member))->set_matrix_bit(0, static_cast<int16_t>(marker));
        expected += expected_printout(piece.label, piece.rows, piece.columns, {{0, marker}});
        ++marker;
    }
    EXPECT_EQ(captured(&Crypto::show_stuff, C), expected);
}

// What a free printout wrote on a stream of its own, and what reached standard output.
struct OnStream {
    std::string written;
    std::string on_standard_output;
};

template <typename Print>
OnStream on_a_stream(Print print) {
    std::FILE* stream = std::tmpfile();
    ::testing::internal::CaptureStdout();
    print(stream);
    std::fflush(stdout);
    OnStream result;
    result.on_standard_output = ::testing::internal::GetCapturedStdout();
    std::rewind(stream);
    for (int c = std::getc(stream); c != EOF; c = std::getc(stream)) {
        result.written.push_back(static_cast<char>(c));
    }
    std::fclose(stream);
    return result;
}

// The command line writes the printouts to its output file: the same bytes the members
// write on standard output, and none of them there.
TEST(printouts_test, a_printout_on_a_given_stream_is_the_members_text_and_nothing_else) {
    Crypto C(48);
    tembris::srand(11);
    C.generate_keys(tembris::rand);
    C.plain_text->set_matrix_bit(0, 5);
    ASSERT_EQ(printouts().size(), std::size(every_printout));
    for (const Printout& p : every_printout) {
        const tembris::Printout* free_printout = nullptr;
        for (const tembris::Printout& f : printouts()) {
            const KeySetMatrix* matrix = key_set_matrix(f.name);
            ASSERT_NE(matrix, nullptr) << f.name;
            if (matrix->member == p.member) {
                free_printout = &f;
            }
        }
        ASSERT_NE(free_printout, nullptr) << p.label;
        EXPECT_EQ(printout_of(free_printout->name), free_printout);
        const OnStream out =
            on_a_stream([&](std::FILE* stream) { print_member(stream, C, *free_printout); });
        EXPECT_EQ(out.written, captured(p.print, C)) << p.label;
        EXPECT_EQ(out.on_standard_output, "") << p.label;
    }
    const OnStream look = on_a_stream([&](std::FILE* stream) { show_stuff(stream, C); });
    EXPECT_EQ(look.written, captured(&Crypto::show_stuff, C));
    EXPECT_EQ(look.on_standard_output, "");
    EXPECT_EQ(printout_of("Work_M"), nullptr);
    EXPECT_EQ(printout_of("unpadded_decrypted_text"), nullptr);
}

TEST(printouts_test, key_I_after_key_generation_is_the_identity) {
    Crypto C(72);
    tembris::srand(7);
    C.generate_keys(tembris::rand);
    std::vector<std::pair<int, int>> diagonal;
    for (int i = 0; i < 72; ++i) {
        diagonal.emplace_back(i, i);
    }
    EXPECT_EQ(captured(&Crypto::print_key_I, C), expected_printout("\nkey_I is", 72, 72, diagonal));
}

}  // namespace
}  // namespace tembris
