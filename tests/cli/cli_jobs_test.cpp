// The command line's -j / --jobs: the same bytes at every job count, through files and
// pipes, and job counts out of range refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blockio/block_pump.h"
#include "cli_run.h"

namespace tembris::testing {
namespace {

const std::vector<std::string> job_counts = {"1", "2", "3", "8"};

class cli_jobs_test : public ::testing::TestWithParam<int> {};

// Lengths that matter to the pump: none, one byte, one block, ending inside the first
// buffer, at its end and one byte past it.
std::vector<size_t> edge_lengths(int groups) {
    const size_t block = 3 * static_cast<size_t>(groups);
    const size_t buffer = pump_buffer_capacity(block, pump_buffer_bytes);
    return {0, 1, block, buffer - 5, buffer, buffer + 1};
}

// `tembris ARGUMENTS` between two pipes: `cat in |` before and `| cat > out` after.
ProgramResult through_pipes(const ScratchFolder& f, const std::string& arguments) {
    return run_program("/bin/sh",
                       {"-c", "cat in | '" TEMBRIS_BIN "' " + arguments + " | cat > out"}, "",
                       f.path());
}

TEST_P(cli_jobs_test, every_job_count_writes_the_same_bytes_to_files_and_pipes) {
    const int g = GetParam();
    const std::string pub = g_path(g, "pub");
    const std::string priv = g_path(g, "priv");
    ScratchFolder f;
    for (const size_t length : edge_lengths(g)) {
        const std::string plain = bytes_of_size(length, static_cast<unsigned>(length + g));
        write_file(f / "plain", plain);
        for (const bool raw : {false, true}) {
            SCOPED_TRACE(std::to_string(length) + " bytes" + (raw ? ", raw" : ", framed"));
            std::vector<std::string> encrypt = {"encrypt", "-q", "-k", pub, "-o", "sealed"};
            std::vector<std::string> decrypt = {"decrypt", "-q", "--private-key",
                                                priv,      "-o", "back"};
            if (raw) {
                encrypt.push_back("--raw");
                decrypt.push_back("--raw");
            }
            encrypt.insert(encrypt.end(), {"-j", "1", "plain"});
            ASSERT_EQ(tembris_cli(encrypt, f.path()).status, 0);
            const std::string sealed = read_file(f / "sealed");
            decrypt.insert(decrypt.end(), {"-j", "1", "sealed"});
            ASSERT_EQ(tembris_cli(decrypt, f.path()).status, 0);
            std::string want = plain;
            if (raw) {
                want.resize((length + 3 * g - 1) / (3 * g) * (3 * g), '\0');
            }
            ASSERT_EQ(read_file(f / "back"), want);

            const std::string mode = raw ? " --raw" : "";
            for (const std::string& jobs : job_counts) {
                SCOPED_TRACE("-j " + jobs);
                encrypt[encrypt.size() - 2] = jobs;
                decrypt[decrypt.size() - 2] = jobs;
                EXPECT_EQ(tembris_cli(encrypt, f.path()).status, 0);
                EXPECT_EQ(read_file(f / "sealed"), sealed);
                EXPECT_EQ(tembris_cli(decrypt, f.path()).status, 0);
                EXPECT_EQ(read_file(f / "back"), want);

                write_file(f / "in", plain);
                EXPECT_EQ(
                    through_pipes(f, "encrypt -q -k '" + pub + "'" + mode + " -j " + jobs).status,
                    0);
                EXPECT_EQ(read_file(f / "out"), sealed);
                write_file(f / "in", sealed);
                EXPECT_EQ(through_pipes(f, "decrypt -q --private-key '" + priv + "'" + mode +
                                               " --jobs " + jobs)
                              .status,
                          0);
                EXPECT_EQ(read_file(f / "out"), want);
            }
        }
    }
}

// The known answers of the dialogue's E at every job count.
TEST_P(cli_jobs_test, raw_encryption_gives_the_known_answer_at_every_job_count) {
    const int g = GetParam();
    ScratchFolder f;
    for (const std::string& jobs : job_counts) {
        SCOPED_TRACE("-j " + jobs);
        const ProgramResult r = tembris_cli(
            {"encrypt", "--raw", "-g", std::to_string(g), "--phrase-file", g_path(g, "phrase"),
             "-j", jobs, "-o", "sealed", vector_path("sample.plain")},
            f.path());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(read_file(f / "sealed"), g_file(g, "cipher"));
        EXPECT_EQ(tembris_cli({"decrypt", "--raw", "-g", std::to_string(g), "--phrase-file",
                               g_path(g, "phrase"), "-j", jobs, "-o", "back", "sealed"},
                              f.path())
                      .status,
                  0);
        EXPECT_EQ(read_file(f / "back"), g_file(g, "decrypted"));
    }
}

INSTANTIATE_TEST_SUITE_P(group_counts, cli_jobs_test, ::testing::Range(1, 6));

TEST(cli_jobs_usage_test, job_counts_out_of_range_are_usage_errors) {
    ScratchFolder f;
    write_file(f / "plain", "some plaintext");
    for (const char* command : {"encrypt", "decrypt"}) {
        for (const char* jobs : {"0", "65", "-1", "x", "1.5", ""}) {
            SCOPED_TRACE(std::string(command) + " -j '" + jobs + "'");
            const ProgramResult r =
                tembris_cli({command, "-g", "1", "--phrase-file", g_path(1, "phrase"), "-j", jobs,
                             "-o", "out", "plain"},
                            f.path());
            EXPECT_TRUE(is_usage_failure(r)) << r.err;
            EXPECT_FALSE(std::filesystem::exists(f / "out"));
        }
    }
    for (const char* jobs : {"1", "64"}) {
        EXPECT_EQ(tembris_cli({"encrypt", "-g", "1", "--phrase-file", g_path(1, "phrase"), "--jobs",
                               jobs, "-o", "out", "plain"},
                              f.path())
                      .status,
                  0);
    }
}

}  // namespace
}  // namespace tembris::testing
