// Files past 2 and 4 GiB, as 32-bit machines see them too: sparse files, so that nothing
// of that size is written; and an input whose size the system cannot tell, refused before
// any output begins.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"

namespace tembris::testing {
namespace {

namespace fs = std::filesystem;

// A framed file for 5 groups whose body, `blocks` blocks of zero bytes, lies in holes of
// the file: the known-answer header, then nothing written up to the end.
void sparse_framed_file(const fs::path& file, uint64_t blocks) {
    write_file(file, g_file(5, "v2.tbr").substr(0, 16));
    fs::resize_file(file, 16 + 15 * blocks);
}

std::string quoted(const fs::path& path) {
    std::string word = path.string();
    word.insert(word.begin(), '\'');
    word.push_back('\'');
    return word;
}

// A shell command of these words.
std::string words(std::initializer_list<std::string> parts) {
    std::string command = "exec";
    for (const std::string& part : parts) {
        command.append(" ").append(part);
    }
    return command;
}

// `command` run by the shell in `folder`, its standard input redirected from `input` when
// one is named.
ProgramResult run_shell(std::string command, const fs::path& folder, const std::string& input) {
    if (!input.empty()) {
        command.append(" <").append(input);
    }
    return run_program("/bin/sh", {"-c", command}, "", folder);
}

struct LargeCase {
    const char* name;
    uint64_t blocks;
};

class LargeFramedFile : public ::testing::TestWithParam<LargeCase> {};

// The final blocks decide before any plaintext goes out, from a named file and from
// standard input redirected from it, where a size past what an off_t of 32 bits holds would
// be unknown and the whole body written before the trailer refuses it.
TEST_P(LargeFramedFile, that_the_key_does_not_open_is_refused_before_any_byte_is_written) {
    ScratchFolder f;
    sparse_framed_file(f / "big.tbr", GetParam().blocks);
    const std::string phrase = quoted(g_path(5, "phrase"));
    const ProgramResult named = run_shell(
        words({TEMBRIS_BIN, "decrypt", "-g", "5", "--phrase-file", phrase, "-o", "-", "big.tbr"}),
        f.path(), "");
    EXPECT_EQ(named.status, 1);
    EXPECT_EQ(named.err,
              "tembris: big.tbr does not decrypt under this key (wrong phrase or group count?)\n");
    EXPECT_EQ(named.out.size(), 0u);
    const ProgramResult piped = run_shell(
        words({TEMBRIS_BIN, "decrypt", "-g", "5", "--phrase-file", phrase, "-o", "-", "-"}),
        f.path(), "big.tbr");
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err,
              "tembris: standard input does not decrypt under this key (wrong phrase or group "
              "count?)\n");
    EXPECT_EQ(piped.out.size(), 0u);
    const ProgramResult attack = run_shell(
        words({TEMBRIS_BIN, "attack", "-k", quoted(g_path(5, "pub")), "-o", "plain", "-"}),
        f.path(), "big.tbr");
    EXPECT_EQ(attack.status, 1);
    EXPECT_EQ(attack.err,
              "tembris: standard input does not decrypt under this public key (damaged, or made "
              "with another key?)\n");
    EXPECT_EQ(folder_names(f.path()), std::vector<std::string>{"big.tbr"});
}

INSTANTIATE_TEST_SUITE_P(sizes, LargeFramedFile,
                         ::testing::Values(LargeCase{"past_2_gib", (uint64_t{1} << 31) / 15 + 1},
                                           LargeCase{"past_4_gib", (uint64_t{1} << 32) / 15 + 7}),
                         [](const auto& info) { return std::string(info.param.name); });

#ifdef TEMBRIS_FSTAT_FAILS
// An input whose size cannot be known is not read as a pipe: the command fails with the
// system's reason and writes nothing, neither the named output nor standard output.
TEST(cli_large_files_test, an_input_the_system_cannot_describe_is_refused_before_any_output) {
    ScratchFolder f;
    write_file(f / "sealed.tbr", g_file(5, "v2.tbr"));
    write_file(f / "plain", vector_file("sample.plain"));
    // The sanitizers' runtime does not mind coming after the preloaded library.
    const std::string preload = std::string("LD_PRELOAD=").append(quoted(TEMBRIS_FSTAT_FAILS));
    const std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
    const std::string phrase = quoted(g_path(5, "phrase"));
    const std::string reason =
        "tembris: cannot read standard input: Value too large for defined data type\n";
    const ProgramResult decrypt =
        run_shell(words({"env", preload, asan, TEMBRIS_BIN, "decrypt", "-g", "5", "--phrase-file",
                         phrase, "-o", "back", "-"}),
                  f.path(), "sealed.tbr");
    EXPECT_EQ(decrypt.status, 1);
    EXPECT_EQ(decrypt.err, reason);
    EXPECT_EQ(decrypt.out, "");
    const ProgramResult encrypt =
        run_shell(words({"env", preload, asan, TEMBRIS_BIN, "encrypt", "-g", "5", "--phrase-file",
                         phrase, "-o", "-", "-"}),
                  f.path(), "plain");
    EXPECT_EQ(encrypt.status, 1);
    EXPECT_EQ(encrypt.err, reason);
    EXPECT_EQ(encrypt.out, "");
    EXPECT_EQ(folder_names(f.path()), (std::vector<std::string>{"plain", "sealed.tbr"}));
    // The control: without the failing fstat the same command decrypts.
    const ProgramResult control = run_shell(
        words({TEMBRIS_BIN, "decrypt", "-g", "5", "--phrase-file", phrase, "-o", "back", "-"}),
        f.path(), "sealed.tbr");
    EXPECT_EQ(control.status, 0) << control.err;
    EXPECT_EQ(read_file(f / "back"), vector_file("sample.plain"));
}
#endif

}  // namespace
}  // namespace tembris::testing
