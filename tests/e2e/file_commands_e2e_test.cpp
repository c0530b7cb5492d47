// The menu's key-file and file commands run through the program, against the known answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogue_texts.h"
#include "program_run.h"
#include "vector_model.h"

namespace tembris::testing {
namespace {

namespace fs = std::filesystem;

const std::string& key_prompt = public_key_prompt;
const std::string e_prompts = encrypt_in + encrypt_out;
const std::string d_prompts = decrypt_in + decrypt_out;

std::string last_block(const std::string& bytes, size_t block) {
    const size_t start = (bytes.size() - 1) / block * block;
    std::string last = bytes.substr(start);
    last.resize(block, '\0');
    return last;
}

// Command L after E of sample.plain, then after D of its ciphertext, in one cycle.
struct LooksAfterFiles {
    Look after_encrypt;
    Look after_decrypt;
};

LooksAfterFiles looks_after_files(int groups) {
    const std::string priv = g_file(groups, "priv");
    const std::vector<Cells> records = records_of(priv);
    const size_t block = static_cast<size_t>(3 * groups);
    const Cells last_cipher = vector_of_bytes(last_block(g_file(groups, "cipher"), block));
    const Cells last_decrypted = vector_of_bytes(last_block(g_file(groups, "decrypted"), block));

    LooksAfterFiles looks;
    Look& e = looks.after_encrypt;
    e = look_after_key_generation(priv);
    e.plain_text = vector_of_bytes(last_block(vector_file("sample.plain"), block));
    e.expanded_text = expanded(e.plain_text);
    e.encrypted_text = last_cipher;

    Look& d = looks.after_decrypt;
    d = e;
    d.encrypted_text = Cells(1, 24 * groups);  // cleared by the read that found the end
    d.reverted_text = product(last_cipher, records[1]);
    d.decrypted_text = last_decrypted;
    d.resultant_text = resultant_of(last_decrypted, jumble_of(records[3]));
    return looks;
}

class FileCommands : public ::testing::Test {
  protected:
    ScratchFolder folder;

    void SetUp() override {
        write_file(folder / "sample.plain", vector_file("sample.plain"));
        write_file(folder / "g1.pub", g_file(1, "pub"));
    }
    ProgramResult run(const std::string& input) {
        return run_program(TEMBRIS_BIN, {}, input, folder.path());
    }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(FileCommands, save_encrypt_decrypt_and_look_match_the_known_answers) {
    for (int groups = 1; groups <= 5; ++groups) {
        const ProgramResult r = run(std::to_string(groups) + "\n" + phrase_of(groups) +
                                    "\nS\nk.pub\nE\nsample.plain\nc.bin\nL\n"
                                    "D\nc.bin\nd.bin\nL\nX\n");
        const LooksAfterFiles looks = looks_after_files(groups);
        EXPECT_EQ(r.out, banner + cycle_start + key_prompt + menu + e_prompts + menu +
                             looks.after_encrypt.text() + menu + d_prompts + menu +
                             looks.after_decrypt.text() + menu + done)
            << groups;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(read_file(folder / "k.pub"), g_file(groups, "pub")) << groups;
        EXPECT_EQ(read_file(folder / "c.bin"), g_file(groups, "cipher")) << groups;
        EXPECT_EQ(read_file(folder / "d.bin"), g_file(groups, "decrypted")) << groups;
    }
}

// E reads only the public key, so a loaded key encrypts as its own key set did,
// whatever phrase made the cycle's other keys.
TEST_F(FileCommands, a_loaded_public_key_is_the_one_E_encrypts_with) {
    const ProgramResult r = run("1\nnot the phrase of g1\nu\ng1.pub\ne\nsample.plain\nc.bin\nX\n");
    EXPECT_EQ(r.out, banner + cycle_start + key_prompt + menu + e_prompts + menu + done);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(folder / "c.bin"), g_file(1, "cipher"));
}

TEST_F(FileCommands, a_public_key_of_another_group_count_ends_the_run_with_254) {
    write_file(folder / "empty.pub", "");
    const struct {
        std::string key_file;
        std::string message;
    } cases[] = {{"g1.pub", "48 96 check input\n"}, {"empty.pub", "-1 96 check input\n"}};
    for (const auto& c : cases) {
        const ProgramResult r = run("2\n" + phrase_of(2) + "\nU\n" + c.key_file + "\nX\n");
        EXPECT_EQ(r.out, banner + cycle_start + key_prompt + c.message) << c.key_file;
        EXPECT_EQ(r.status, 254);
    }
}

// The file names are words: they and the next commands can share the command's line.
// The blank left after the last name is itself a command character: one more menu.
TEST_F(FileCommands, names_and_the_next_command_are_taken_from_the_same_line) {
    const ProgramResult r = run("1\n" + phrase_of(1) + "\nE sample.plain c.bin L\nX\n");
    EXPECT_EQ(r.out, banner + cycle_start + e_prompts + menu + menu +
                         looks_after_files(1).after_encrypt.text() + menu + done);
    EXPECT_EQ(read_file(folder / "c.bin"), g_file(1, "cipher"));
}

TEST_F(FileCommands, cr_lf_line_ends_do_not_reach_the_file_names) {
    const ProgramResult r =
        run("1\r\n" + phrase_of(1) + "\r\nS\r\nk.pub\r\nE\r\nsample.plain\r\nc.bin\r\nX\r\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(files(), (std::vector<std::string>{"c.bin", "g1.pub", "k.pub", "sample.plain"}));
    EXPECT_EQ(read_file(folder / "k.pub"), g_file(1, "pub"));
    EXPECT_EQ(read_file(folder / "c.bin"), g_file(1, "cipher"));
}

TEST_F(FileCommands, a_missing_input_file_is_reported_and_the_menu_goes_on) {
    const ProgramResult r = run("1\n" + phrase_of(1) + "\nE\nnothere\nX\n");
    EXPECT_EQ(r.out, banner + cycle_start + encrypt_in + menu + done);
    EXPECT_EQ(r.err, "Couldn't open input file nothere\n");
    EXPECT_EQ(r.status, 0);
}

// No output file is made for a command whose output name never arrived.
TEST_F(FileCommands, end_of_input_at_a_file_name_ends_with_status_1_and_makes_no_file) {
    const std::string cases[] = {"S\n", "E\n", "E\nsample.plain\n", "D sample.plain", "U"};
    for (const std::string& commands : cases) {
        const ProgramResult r = run("1\n" + phrase_of(1) + "\n" + commands);
        EXPECT_EQ(r.err, input_ended) << commands;
        EXPECT_EQ(r.status, 1) << commands;
        EXPECT_EQ(files(), (std::vector<std::string>{"g1.pub", "sample.plain"})) << commands;
    }
}

}  // namespace
}  // namespace tembris::testing
