// `tembris show`: the key matrices exactly as the printouts write them.
#include <gtest/gtest.h>

#include "cli_run.h"
#include "vector_model.h"

namespace tembris::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> show(int g, const std::vector<std::string>& rest) {
    std::vector<std::string> a = {"show", "-g", std::to_string(g), "--phrase-file",
                                  g_path(g, "phrase")};
    a.insert(a.end(), rest.begin(), rest.end());
    return a;
}

TEST(cli_show_test, with_no_names_it_writes_the_five_key_matrices_of_L) {
    for (int g = 1; g <= 5; ++g) {
        ScratchFolder f;
        const Look look = look_after_key_generation(g_file(g, "priv"));
        const std::string expected =
            printout("\nkey_M is", look.key_M) + printout("\npublic_key_K is", look.public_key_K) +
            printout("\nkey_M_inverse is", look.key_M_inverse) +
            printout("\nkey_T_with_noise is", look.key_T_with_noise) +
            printout("\nkey_T_to_be_jumbled is", look.key_T_to_be_jumbled) + "\n";
        const ProgramResult r = tembris_cli(show(g, {}), f.path());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(r.out == expected) << g;
    }
}

TEST(cli_show_test, named_members_come_in_the_order_named_under_their_own_labels) {
    ScratchFolder f;
    const std::vector<Cells> records = records_of(g_file(2, "priv"));
    const ProgramResult r =
        tembris_cli(show(2, {"key_Jumble", "public_key_K", "key_Jumble"}), f.path());
    EXPECT_EQ(r.status, 0);
    const std::string jumble = printout("\nkey_Jumble is", records[3]);
    EXPECT_TRUE(r.out == jumble + printout("\npublic_key_K is", records[0]) + jumble + "\n");

    // Every member can be named; the labels are the printouts' own.
    const std::vector<std::pair<std::string, std::string>> labels = {
        {"key_M_inverse", "\nkey_M_inverse is\n"},
        {"key_I", "\nkey_I is\n"},
        {"replacement_rows", "\nreplacement_rows are\n"},
        {"key_T_with_noise", "\nkey_T_with_noise is\n"},
        {"key_T_replaced", "\nkey_T_replaced is\n"},
        {"key_T_to_be_jumbled", "\nkey_T_to_be_jumbled is\n"},
        {"A", "\nA is\n"},
        {"A_inverse", "\nA_inverse is\n"},
        {"A_expanded", "\nA_expanded is\n"},
        {"B", "\nB is\n"},
        {"key_M", "\nkey_M is\n"},
    };
    for (const auto& [name, label] : labels) {
        const ProgramResult one = tembris_cli(show(1, {name}), f.path());
        EXPECT_EQ(one.status, 0) << name;
        EXPECT_EQ(one.out.rfind(label, 0), 0u) << name;
        EXPECT_EQ(one.out.back(), '\n');
    }
    // key_I is the identity: 24 rows with one 1 each, on the diagonal.
    const ProgramResult identity = tembris_cli(show(1, {"key_I"}), f.path());
    std::string rows;
    for (int i = 0; i < 24; ++i) {
        std::string row(24, '0');
        row[static_cast<size_t>(i)] = '1';
        rows += '\n';
        rows += row;
    }
    EXPECT_EQ(identity.out, "\nkey_I is" + rows + "\n");
}

TEST(cli_show_test, an_unknown_name_is_a_usage_error_pointing_to_the_help) {
    ScratchFolder f;
    const ProgramResult r = tembris_cli(show(1, {"key_M", "plain_text"}), f.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tembris: there is no matrix plain_text; see 'tembris help show'\n");
}

TEST(cli_show_test, output_to_a_file_is_the_same_text_and_nothing_on_standard_output) {
    ScratchFolder f;
    const ProgramResult to_stdout = tembris_cli(show(3, {"A", "B"}), f.path());
    const ProgramResult to_file =
        tembris_cli(show(3, {"--format", "text", "-o", "matrices.txt", "A", "B"}), f.path());
    EXPECT_EQ(to_file.status, 0);
    EXPECT_EQ(to_file.out + to_file.err, "");
    EXPECT_TRUE(read_file(f / "matrices.txt") == to_stdout.out);
    EXPECT_EQ(folder_names(f.path()), (std::vector<std::string>{"matrices.txt"}));
}

}  // namespace
}  // namespace tembris::testing
