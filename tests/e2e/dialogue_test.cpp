// The program's dialogue run as a user runs it: scripted standard input, exact output.
#include <gtest/gtest.h>

#include <string>

#include "dialogue_texts.h"
#include "program_run.h"
#include "vector_model.h"

namespace tembris::testing {
namespace {

ProgramResult run_tembris(const std::string& input) {
    ScratchFolder folder;
    return run_program(TEMBRIS_BIN, {}, input, folder.path());
}

std::string look_g(int groups) { return look_after_key_generation(g_file(groups, "priv")).text(); }

TEST(dialogue_test, banner_prompts_menu_and_exit_are_written_exactly) {
    const ProgramResult r = run_tembris("1\n" + phrase_of(1) + "\nX\n");
    EXPECT_EQ(r.out, banner + cycle_start + done);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(dialogue_test, look_after_key_generation_shows_the_known_keys_and_zero_vectors) {
    for (int groups = 1; groups <= 5; ++groups) {
        const ProgramResult r =
            run_tembris(std::to_string(groups) + "\n" + phrase_of(groups) + "\nL\nX\n");
        EXPECT_EQ(r.out, banner + cycle_start + look_g(groups) + menu + done) << groups;
        EXPECT_EQ(r.status, 0);
    }
}

// The count is two characters at most, "0" followed by a digit is that digit, and
// everything after the second character is ignored.
TEST(dialogue_test, count_answers_give_the_block_length_of_their_first_two_characters) {
    const struct {
        std::string answer;
        int groups;
    } cases[] = {{"3", 3}, {"03", 3}, {"01abc", 1}, {"5", 5}, {"02 and more", 2}};
    for (const auto& c : cases) {
        const ProgramResult r = run_tembris(c.answer + "\n" + phrase_of(c.groups) + "\nL\nx\n");
        EXPECT_EQ(r.out, banner + cycle_start + look_g(c.groups) + menu + done) << c.answer;
        EXPECT_EQ(r.status, 0);
    }
}

TEST(dialogue_test, empty_lines_before_the_count_are_skipped_without_a_new_prompt) {
    const ProgramResult r = run_tembris("\n\n\r\n1\n" + phrase_of(1) + "\nL\nX\n");
    EXPECT_EQ(r.out, banner + cycle_start + look_g(1) + menu + done);
}

TEST(dialogue_test, a_count_outside_one_to_five_is_refused_and_asked_again) {
    // "1" + 300 letters counts 82 and must not leave the rest of its line behind.
    const std::string cases[] = {"0",  "9", "12", "06",
                                 " 3", "a", "-1", "1" + std::string(300, 'x')};
    for (const std::string& answer : cases) {
        const ProgramResult r = run_tembris(answer + "\n1\n" + phrase_of(1) + "\nx\n");
        EXPECT_EQ(r.out, banner + count_prompt + count_refused + cycle_start + done) << answer;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

TEST(dialogue_test, an_empty_phrase_ends_the_run_with_252) {
    const ProgramResult r = run_tembris("1\n\nX\n");
    EXPECT_EQ(r.out, banner + count_prompt + phrase_prompt);
    EXPECT_EQ(r.err, "\nnew_random error");
    EXPECT_EQ(r.status, 252);
}

TEST(dialogue_test, menu_letters_act_in_either_case_one_after_another_on_a_line) {
    const std::string look = look_g(1);
    const struct {
        std::string commands;
        std::string after_first_menu;
    } cases[] = {
        {"LL\n", look + menu + look + menu + done},
        {"lL\n", look + menu + look + menu + done},
        {"Q5 \nX\n", menu + menu + menu + done},  // Q, a digit and a space: menu again
        {"x\n", done},
        {"xL\n", done},                   // nothing is read after the exit
        {"\n\nL\n", look + menu + done},  // line ends are not commands; the input then ends
    };
    for (const auto& c : cases) {
        const ProgramResult r = run_tembris("1\n" + phrase_of(1) + "\n" + c.commands);
        EXPECT_EQ(r.out, banner + cycle_start + c.after_first_menu) << c.commands;
        EXPECT_EQ(r.status, 0);
    }
}

TEST(dialogue_test, R3_starts_a_new_three_group_cycle_from_the_same_line) {
    const ProgramResult r =
        run_tembris("1\n" + phrase_of(1) + "\nR3\n" + phrase_of(3) + "\nL\nX\n");
    EXPECT_EQ(r.out, banner + cycle_start + cycle_start + look_g(3) + menu + done);
    EXPECT_EQ(r.status, 0);
}

TEST(dialogue_test, the_same_count_and_phrase_give_the_same_keys_in_every_cycle) {
    const std::string cycle = "2\n" + phrase_of(2) + "\nL\n";
    const ProgramResult r = run_tembris(cycle + "r\n" + cycle + "R\n" + cycle + "X\n");
    const std::string one = cycle_start + look_g(2) + menu;
    EXPECT_EQ(r.out, banner + one + one + one + done);
}

TEST(dialogue_test, cr_lf_line_ends_give_the_same_dialogue_and_keys) {
    const ProgramResult r = run_tembris("\r\n4\r\n" + phrase_of(4) + "\r\nL\r\nX\r\n");
    EXPECT_EQ(r.out, banner + cycle_start + look_g(4) + menu + done);
}

// The phrase keeps its first 254 bytes; the rest of the long line is read and dropped,
// so the next prompt sees the next line.
TEST(dialogue_test, a_phrase_line_longer_than_the_buffer_keeps_its_first_254_bytes) {
    std::string kept;
    for (int i = 0; i < 254; ++i) {
        kept += static_cast<char>('a' + i % 26);
    }
    const ProgramResult whole = run_tembris("1\n" + kept + "\nL\nX\n");
    const ProgramResult longer = run_tembris("1\n" + kept + std::string(400, 'Q') + "\nL\nX\n");
    const ProgramResult shorter = run_tembris("1\n" + kept.substr(0, 253) + "\nL\nX\n");
    EXPECT_EQ(longer.out, whole.out);
    EXPECT_EQ(longer.err, "");  // the dialogue cuts the phrase silently
    EXPECT_NE(shorter.out, whole.out);
    // One look and two menus: nothing of the long line reached the menu.
    EXPECT_EQ(longer.out.size(), whole.out.size());
    EXPECT_EQ(longer.out.substr(0, banner.size() + cycle_start.size()), banner + cycle_start);
    EXPECT_EQ(longer.out.substr(longer.out.size() - menu.size() - done.size()), menu + done);
}

TEST(dialogue_test, end_of_input_at_a_line_prompt_ends_with_status_1) {
    const struct {
        std::string input;
        std::string out;
    } cases[] = {
        {"", banner + count_prompt},
        {"\n\n", banner + count_prompt},
        {"7\n", banner + count_prompt + count_refused + count_prompt},
        {"1\n", banner + count_prompt + phrase_prompt},
        {"1\nabc\nR", banner + cycle_start + count_prompt},
    };
    for (const auto& c : cases) {
        const ProgramResult r = run_tembris(c.input);
        EXPECT_EQ(r.out, c.out) << c.input;
        EXPECT_EQ(r.err, input_ended);
        EXPECT_EQ(r.status, 1);
    }
}

TEST(dialogue_test, end_of_input_at_the_menu_ends_the_run_as_X_does) {
    // A last line without its line end is still a whole answer.
    const std::string inputs[] = {"1\n" + phrase_of(1) + "\n", "1\n" + phrase_of(1)};
    for (const std::string& input : inputs) {
        const ProgramResult r = run_tembris(input);
        EXPECT_EQ(r.out, banner + cycle_start + done);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

}  // namespace
}  // namespace tembris::testing
