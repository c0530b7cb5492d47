// Inputs with which the fuzzers found faults, replayed through the fuzz harnesses.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/dialogue_fuzz.h"
#include "program_run.h"

namespace tembris::testing {
namespace {

namespace fs = std::filesystem;

std::string stored(const std::string& name) {
    return read_file(fs::path(TEMBRIS_FUZZ_REGRESSIONS) / name);
}

class dialogue_regressions_test : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { fuzz::enter_scratch_folder(); }
};

// Each of these ended the run with a file still open: harmless when the process exits,
// but the fuzzer unwinds instead and ran out of files. Every file must be closed.
TEST_F(dialogue_regressions_test, fatal_ends_close_the_files_their_command_opened) {
    const struct {
        const char* input;
        int status;
    } cases[] = {
        {"dialogue/key_for_another_count.txt", 254},  // U of a 1-group key at count 2
        {"dialogue/key_cut_in_its_header.txt", 254},
        {"dialogue/input_ends_at_encrypt_output_name.txt", 1},  // its input is open
        {"dialogue/input_ends_at_decrypt_output_name.txt", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string bytes = stored(c.input);
        fuzz::lay_out_files();
        const size_t open_before = fuzz::open_descriptors();
        const int status =
            fuzz::dialogue_input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(fuzz::open_descriptors(), open_before);
    }
}

// The dialogue harness makes each key set and each set of block tables once and copies
// them into later runs: a copied run must give the known answers as the first one did.
TEST_F(dialogue_regressions_test, runs_with_shared_key_sets_give_the_known_answers) {
    for (int g = 1; g <= 5; ++g) {
        SCOPED_TRACE("groups " + std::to_string(g));
        const std::string n = std::to_string(g);
        std::string phrase = read_file(test_data("vectors/g" + n + ".phrase"));
        phrase = phrase.substr(0, phrase.find('\n'));
        const std::string script =
            n + "\n" + phrase + "\nS\nkey\nE\np\ncipher\nD\ncipher\nplain\nX\n";
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            fuzz::lay_out_files();
            const int status = fuzz::dialogue_input(reinterpret_cast<const uint8_t*>(script.data()),
                                                    script.size());
            EXPECT_EQ(status, 0);
            EXPECT_EQ(read_file("key"), read_file(test_data("vectors/g" + n + ".pub")));
            EXPECT_EQ(read_file("cipher"), read_file(test_data("vectors/g" + n + ".cipher")));
            EXPECT_EQ(read_file("plain"), read_file(test_data("vectors/g" + n + ".decrypted")));
        }
    }
}

}  // namespace
}  // namespace tembris::testing
