// tembris-diag: the throughput run, the private-key round trip and the usage line.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dialogue_texts.h"
#include "program_run.h"
#include "vector_model.h"

namespace tembris::testing {
namespace {

const std::string usage_text =
    "usage: tembris-diag show BITS | tembris-diag test_rw BITS (BITS: 24, 48, 72, 96 or 120)\n";
const std::string& private_prompt = private_key_prompt;
const std::vector<std::string> key_labels = {"public_key_K is",      "key_M is",
                                             "key_M_inverse is",     "key_I is",
                                             "replacement_rows are", "key_T_with_noise is",
                                             "key_T_replaced is",    "key_T_to_be_jumbled is",
                                             "key_Jumble is"};

using Printouts = std::map<std::string, std::string>;  // label -> its rows

// Splits one object's key printouts into its nine labelled matrices, checking the order.
std::vector<Printouts> split_printouts(const std::string& text) {
    std::vector<Printouts> objects;
    std::string label;
    size_t next_label = 0;
    size_t at = 0;
    while (at < text.size()) {
        EXPECT_EQ(text[at], '\n');
        const size_t end = std::min(text.find('\n', at + 1), text.size());
        const std::string line = text.substr(at + 1, end - at - 1);
        at = end;
        if (line.find_first_not_of("01") == std::string::npos && !line.empty()) {
            objects.back()[label] += line + "\n";
            continue;
        }
        if (next_label == 0) {
            objects.emplace_back();
        }
        EXPECT_EQ(line, key_labels[next_label]);
        label = line;
        next_label = (next_label + 1) % key_labels.size();
    }
    return objects;
}

ProgramResult run_diag(const std::vector<std::string>& arguments, const std::string& input,
                       const ScratchFolder& folder) {
    return run_program(TEMBRIS_DIAG_BIN, arguments, input, folder.path());
}

TEST(diag_test, show_prints_start_and_nothing_else) {
    for (const char* bits : {"24", "120"}) {
        ScratchFolder folder;
        const ProgramResult r = run_diag({"show", bits}, "", folder);
        EXPECT_EQ(r.out, "\nstart") << bits;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

TEST(diag_test, help_asked_for_is_the_usage_line_on_standard_output) {
    for (const char* asked : {"--help", "-h"}) {
        ScratchFolder folder;
        const ProgramResult r = run_diag({asked}, "", folder);
        EXPECT_EQ(r.out, usage_text) << asked;
        EXPECT_EQ(r.err, "") << asked;
        EXPECT_EQ(r.status, 0) << asked;
    }
}

TEST(diag_test, anything_but_a_routine_and_a_block_length_gets_the_usage_line) {
    const std::vector<std::vector<std::string>> cases = {{},
                                                         {"show"},
                                                         {"show", "25"},
                                                         {"show", "0"},
                                                         {"test_rw", "24x"},
                                                         {"look", "24"},
                                                         {"show", "24", "more"}};
    for (const auto& arguments : cases) {
        ScratchFolder folder;
        const ProgramResult r = run_diag(arguments, "", folder);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, usage_text);
        EXPECT_EQ(r.status, 2);
    }
}

// With one file at both prompts, S takes C's four stored matrices and keeps its own rest.
TEST(diag_test, test_rw_with_one_file_gives_S_the_four_stored_matrices_of_C) {
    ScratchFolder folder;
    const ProgramResult r = run_diag({"test_rw", "48"}, "k.priv\nk.priv\n", folder);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const size_t first = r.out.find(private_prompt);
    ASSERT_NE(first, std::string::npos);
    ASSERT_EQ(r.out.substr(first + private_prompt.size(), private_prompt.size()), private_prompt);
    const std::vector<Printouts> before = split_printouts(r.out.substr(0, first));
    const std::vector<Printouts> after =
        split_printouts(r.out.substr(first + 2 * private_prompt.size()));
    ASSERT_EQ(before.size(), 2u);
    ASSERT_EQ(after.size(), 2u);
    const Printouts& C = before[0];
    const Printouts& S = before[1];
    EXPECT_NE(C.at("public_key_K is"), S.at("public_key_K is"));  // two different key sets
    EXPECT_EQ(after[0], C);
    for (const std::string& label : key_labels) {
        const bool stored = label == "public_key_K is" || label == "key_M_inverse is" ||
                            label == "key_T_with_noise is" || label == "key_Jumble is";
        EXPECT_EQ(after[1].at(label), stored ? C.at(label) : S.at(label)) << label;
    }
    // The file holds exactly what C printed, in the private-key order.
    const std::vector<Cells> records = records_of(read_file(folder / "k.priv"));
    ASSERT_EQ(records.size(), 4u);
    const char* stored_labels[] = {"public_key_K is", "key_M_inverse is", "key_T_with_noise is",
                                   "key_Jumble is"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(printout("", records[i]).substr(1) + "\n", C.at(stored_labels[i]));
    }
}

TEST(diag_test, test_rw_ends_with_0_when_neither_file_opens) {
    ScratchFolder folder;
    const ProgramResult r = run_diag({"test_rw", "24"}, "no/such/k.priv no/such/k.priv\n", folder);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(private_prompt + "\nCouldn't open output file no/such/k.priv\n" +
                         private_prompt + "\nCouldn't open input file no/such/k.priv\n"),
              std::string::npos);
}

TEST(diag_test, test_rw_reading_a_private_key_of_another_block_length_ends_with_254) {
    ScratchFolder folder;
    write_file(folder / "g2.priv", vector_file("g2.priv"));
    const ProgramResult r = run_diag({"test_rw", "24"}, "mine.priv\ng2.priv\n", folder);
    EXPECT_EQ(r.status, 254);
    const std::string tail = private_prompt + private_prompt + "96 48 check input\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

}  // namespace
}  // namespace tembris::testing
