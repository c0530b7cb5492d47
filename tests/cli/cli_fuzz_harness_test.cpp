// The command line's fuzz harnesses on their seeds, in every build: the checks they make
// hold for the inputs the fuzzers start from, and the statuses are the program's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/arguments_fuzz.h"
#include "fuzz/framed_reader_fuzz.h"
#include "program_run.h"

namespace tembris::testing {
namespace {

namespace fs = std::filesystem;

const fs::path seeds = fs::path(TEMBRIS_FUZZ_SEEDS);

void feed_framed(const std::string& bytes) {
    fuzz::framed_reader_input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(cli_fuzz_harness_test, framed_reader_seeds_and_every_mode_byte_pass_the_checks) {
    size_t seen = 0;
    for (const auto& entry : fs::directory_iterator(seeds / "framed_reader")) {
        feed_framed(read_file(entry.path()));
        ++seen;
    }
    EXPECT_EQ(seen, 20u);
    // Every group count, buffer and reading, over a plaintext of a few blocks.
    for (int first = 0; first < 256; ++first) {
        feed_framed(std::string(1, static_cast<char>(first)) + "\x05\x21" +
                    "a plaintext of a few blocks");
    }
}

int run_arguments(const std::string& lines) {
    static const bool prepared = [] {
        fuzz::prepare_arguments_runs();
        return true;
    }();
    (void)prepared;
    return fuzz::arguments_input(reinterpret_cast<const uint8_t*>(lines.data()), lines.size());
}

TEST(cli_fuzz_harness_test, argument_seeds_give_the_programs_statuses) {
    const struct {
        const char* seed;
        int status;
    } cases[] = {
        {"encrypt_phrase.txt", 0},
        {"encrypt_key.txt", 0},
        {"decrypt_framed.txt", 0},
        {"decrypt_private_key.txt", 0},
        {"decrypt_raw.txt", 0},
        {"keygen.txt", 0},
        {"show.txt", 0},
        {"help.txt", 0},
        {"version.txt", 0},
        {"usage_error.txt", 2},
        {"same_file.txt", 2},
        {"attack_raw.txt", 0},
        {"encrypt_jobs.txt", 0},
        {"decrypt_jobs.txt", 0},
        {"jobs_out_of_range.txt", 2},
        {"decrypt_count_from_header.txt", 0},
        {"decrypt_not_framed.txt", 1},
        {"keygen_exists.txt", 1},
        {"key_same_file.txt", 2},
        {"empty_output.txt", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run_arguments(read_file(seeds / "arguments" / c.seed)), c.status) << c.seed;
    }
    // The same lines again: each run starts from the defaults, not from the last one.
    EXPECT_EQ(run_arguments("decrypt\n-g\n2\n--phrase-file\nph2\n-o\nout\nf2"), 0);
    EXPECT_EQ(run_arguments("decrypt\n-g\n2\nf2"), 2);  // no phrase, and no terminal
    EXPECT_EQ(run_arguments("decrypt\n-g\n3\n--phrase-file\nph2\nf2"), 1);
    EXPECT_EQ(run_arguments("encrypt\n--phrase-fd\n0"), 0);  // not run: a fuzzer's descriptor
    EXPECT_EQ(run_arguments("show\n-g\n1\n--phrase-file\nph1\n-o\nd"), 1);  // d is a folder
}

}  // namespace
}  // namespace tembris::testing
