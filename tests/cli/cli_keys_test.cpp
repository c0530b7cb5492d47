// Key sets on the command line: known answers, every phrase source, key files refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "bad_key_files.h"
#include "cli_run.h"
#include "sanitizer_build.h"

namespace tembris::testing {
namespace {

namespace fs = std::filesystem;

class KnownAnswers : public ::testing::TestWithParam<int> {};

TEST_P(KnownAnswers, keygen_writes_the_public_and_private_key_files_of_the_vectors) {
    const int g = GetParam();
    ScratchFolder f;
    const ProgramResult r =
        tembris_cli({"keygen", "-g", std::to_string(g), "--phrase-file", g_path(g, "phrase"), "-o",
                     "my key.pub", "--private-key-out", "my key.priv"},
                    f.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(f / "my key.pub"), g_file(g, "pub"));
    EXPECT_EQ(read_file(f / "my key.priv"), g_file(g, "priv"));
    EXPECT_EQ(fs::status(f / "my key.priv").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(folder_names(f.path()), (std::vector<std::string>{"my key.priv", "my key.pub"}));
}

TEST_P(KnownAnswers, raw_encryption_with_a_phrase_or_the_public_key_gives_the_dialogues_E) {
    const int g = GetParam();
    ScratchFolder f;
    const std::string gs = std::to_string(g);
    const ProgramResult by_phrase =
        tembris_cli({"encrypt", "--raw", "-g", gs, "--phrase-file", g_path(g, "phrase"), "-o", "c1",
                     vector_path("sample.plain")},
                    f.path());
    const ProgramResult by_key =
        tembris_cli({"encrypt", "--raw", "-k", vector_path("g" + gs + ".pub"), "-o", "c2",
                     vector_path("sample.plain")},
                    f.path());
    for (const ProgramResult& r : {by_phrase, by_key}) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out + r.err, "");
    }
    EXPECT_EQ(read_file(f / "c1"), g_file(g, "cipher"));
    EXPECT_EQ(read_file(f / "c2"), g_file(g, "cipher"));
}

TEST_P(KnownAnswers, raw_decryption_with_a_phrase_or_the_private_key_gives_the_dialogues_D) {
    const int g = GetParam();
    ScratchFolder f;
    const std::string gs = std::to_string(g);
    const std::string cipher = vector_path("g" + gs + ".cipher");
    const ProgramResult by_phrase = tembris_cli(
        {"decrypt", "--raw", "-g", gs, "--phrase-file", g_path(g, "phrase"), "-o", "d1", cipher},
        f.path());
    const ProgramResult by_key = tembris_cli(
        {"decrypt", "--raw", "--private-key", vector_path("g" + gs + ".priv"), "-o", "d2", cipher},
        f.path());
    // Standard input and output stand in for the files.
    const ProgramResult piped =
        tembris_cli({"decrypt", "--raw", "-g", gs, "--phrase-file", g_path(g, "phrase")}, f.path(),
                    g_file(g, "cipher"));
    for (const ProgramResult& r : {by_phrase, by_key}) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out + r.err, "");
    }
    EXPECT_EQ(read_file(f / "d1"), g_file(g, "decrypted"));
    EXPECT_EQ(read_file(f / "d2"), g_file(g, "decrypted"));
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, g_file(g, "decrypted"));
}

INSTANTIATE_TEST_SUITE_P(cli_keys_test, KnownAnswers, ::testing::Range(1, 6));

// keygen with the phrase from `arguments`, to standard output.
ProgramResult public_key_from(std::vector<std::string> arguments, const fs::path& folder,
                              const std::string& input = "") {
    std::vector<std::string> all = {"keygen", "-g", "2", "-o", "-"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return tembris_cli(all, folder, input);
}

TEST(cli_keys_test, every_phrase_source_gives_the_same_keys) {
    ScratchFolder f;
    const std::string phrase = phrase_of(2);
    write_file(f / "lf", phrase + "\nsecond line\n");
    write_file(f / "crlf", phrase + "\r\nsecond line\r\n");
    write_file(f / "no line end", phrase);
    const int fd = ::open((f / "lf").c_str(), O_RDONLY);  // inherited by the program
    ASSERT_GE(fd, 0);
    ::setenv("TEMBRIS_TEST_PHRASE", phrase.c_str(), 1);
    const std::vector<std::vector<std::string>> sources = {
        {"--phrase-file", "lf"},
        {"--phrase-file", "crlf"},
        {"--phrase-file", "no line end"},
        {"--phrase-fd", std::to_string(fd)},
        {"--phrase-env", "TEMBRIS_TEST_PHRASE"},
    };
    for (const auto& source : sources) {
        const ProgramResult r = public_key_from(source, f.path());
        EXPECT_EQ(r.status, 0) << source[0] << " " << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(r.out == g_file(2, "pub")) << source[0] << " " << source[1];
    }
    const ProgramResult from_stdin =
        public_key_from({"--phrase-file", "-"}, f.path(), phrase + "\r\nmore");
    EXPECT_EQ(from_stdin.status, 0);
    EXPECT_TRUE(from_stdin.out == g_file(2, "pub"));
    ::close(fd);
    ::unsetenv("TEMBRIS_TEST_PHRASE");
}

TEST(cli_keys_test, only_the_first_254_bytes_of_a_long_phrase_count_and_a_warning_says_so) {
    ScratchFolder f;
    std::string phrase(254, ' ');
    for (size_t i = 0; i < phrase.size(); ++i) {
        phrase[i] = static_cast<char>('a' + i % 26);
    }
    const std::string longer = phrase + "and much more after the limit";
    write_file(f / "short", phrase + "\n");
    write_file(f / "long", longer + "\n");
    write_file(f / "one more", phrase + "X\n");
    write_file(f / "other", phrase.substr(0, 253) + "\n");
    const ProgramResult short_key = public_key_from({"--phrase-file", "short"}, f.path());
    const ProgramResult other_key = public_key_from({"--phrase-file", "other"}, f.path());
    ASSERT_EQ(short_key.status, 0);
    EXPECT_EQ(short_key.err, "");  // 254 bytes exactly: all of it counts
    EXPECT_FALSE(short_key.out == other_key.out);
    EXPECT_EQ(other_key.err, "");

    const std::string warning =
        "tembris: warning: only the first 254 bytes of the key phrase count\n";
    const int fd = ::open((f / "long").c_str(), O_RDONLY);  // inherited by the program
    ASSERT_GE(fd, 0);
    ::setenv("TEMBRIS_TEST_PHRASE", longer.c_str(), 1);
    const std::vector<std::vector<std::string>> sources = {
        {"--phrase-file", "long"},
        {"--phrase-file", "one more"},
        {"--phrase-fd", std::to_string(fd)},
        {"--phrase-env", "TEMBRIS_TEST_PHRASE"},
    };
    for (const auto& source : sources) {
        const ProgramResult r = public_key_from(source, f.path());
        EXPECT_EQ(r.status, 0) << source[1];
        EXPECT_EQ(r.err, warning) << source[1];
        EXPECT_TRUE(r.out == short_key.out) << source[1];
    }
    // The command goes on after the warning: an encryption with the long phrase is the one
    // made with its first 254 bytes.
    write_file(f / "plain", "a few bytes of plaintext");
    const ProgramResult long_cipher = tembris_cli(
        {"encrypt", "--raw", "-g", "1", "--phrase-file", "long", "-o", "c1", "plain"}, f.path());
    const ProgramResult short_cipher = tembris_cli(
        {"encrypt", "--raw", "-g", "1", "--phrase-file", "short", "-o", "c2", "plain"}, f.path());
    EXPECT_EQ(long_cipher.status, 0);
    EXPECT_EQ(long_cipher.err, warning);
    EXPECT_EQ(short_cipher.err, "");
    EXPECT_EQ(read_file(f / "c1"), read_file(f / "c2"));
    ::close(fd);
    ::unsetenv("TEMBRIS_TEST_PHRASE");
}

TEST(cli_keys_test, a_first_line_that_never_ends_is_read_only_as_far_as_the_phrase_uses_it) {
    ScratchFolder f;
    write_file(f / "a254", std::string(254, 'a') + "\n");
    const ProgramResult cut_line = public_key_from({"--phrase-file", "a254"}, f.path());
    ASSERT_EQ(cut_line.status, 0);
    // Endless sources, under a memory limit far below what reading them whole would take.
    struct Endless {
        const char* source;
        int status;
        std::string err;
        bool same_key;
    };
    const std::string warning =
        "tembris: warning: only the first 254 bytes of the key phrase count\n";
    const std::vector<Endless> cases = {
        {"--phrase-file /dev/zero", 1, "tembris: the key phrase is empty\n", false},
        {"--phrase-file - < <(tr '\\0' a < /dev/zero)", 0, warning, true},
        {"--phrase-fd 3 3< <(tr '\\0' a < /dev/zero)", 0, warning, true},
    };
#ifdef TEMBRIS_UNDER_ASAN
    // The sanitizer's runtime cannot start under a limit of address space: there the time
    // limit alone shows a source read to its end.
    const std::string limit;
#else
    const std::string limit = "ulimit -v 2000000; ";
#endif
    for (const Endless& c : cases) {
        const ProgramResult r = run_program(
            "/bin/bash", {"-c", limit + "\"$0\" keygen -g 2 -o - " + c.source, TEMBRIS_BIN}, "",
            f.path(), 20);
        EXPECT_FALSE(r.timed_out) << c.source;
        EXPECT_EQ(r.status, c.status) << c.source;
        EXPECT_EQ(r.err, c.err) << c.source;
        if (c.same_key) {
            EXPECT_TRUE(r.out == cut_line.out) << c.source;
        }
    }
}

TEST(cli_keys_test, an_empty_or_missing_phrase_fails_with_status_1) {
    ScratchFolder f;
    write_file(f / "empty", "\nnot the first line\n");
    write_file(f / "crlf only", "\r\n");
    ::unsetenv("TEMBRIS_UNSET_PHRASE");
    struct Case {
        std::vector<std::string> source;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--phrase-file", "empty"}, "tembris: the key phrase is empty\n"},
        {{"--phrase-file", "crlf only"}, "tembris: the key phrase is empty\n"},
        {{"--phrase-file", "absent"},
         "tembris: cannot open phrase file absent: No such file or directory\n"},
        {{"--phrase-env", "TEMBRIS_UNSET_PHRASE"},
         "tembris: the environment variable TEMBRIS_UNSET_PHRASE is not set\n"},
        {{"--phrase-fd", "97"},
         "tembris: cannot read the key phrase from descriptor 97: Bad file descriptor\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"keygen", "-g", "1", "-o", "key"};
        arguments.insert(arguments.end(), c.source.begin(), c.source.end());
        const ProgramResult r = tembris_cli(arguments, f.path());
        EXPECT_EQ(r.status, 1) << c.source[1];
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(f / "key"));
    }
}

// A key file changed so that it is no longer a whole, consistent key.
struct Damage {
    const char* what;
    std::string (*apply)(std::string);
};

std::string cut_last_byte(std::string s) { return s.substr(0, s.size() - 1); }
std::string add_a_byte(std::string s) { return s + '\0'; }
std::string only_the_header(std::string s) { return s.substr(0, 8); }
std::string too_short(std::string s) { return s.substr(0, 5); }
std::string wrong_row_width(std::string s) {
    s[4] = static_cast<char>(s[4] + 1);
    return s;
}
std::string columns_not_groups(std::string s) {
    s[2] = 25;  // 25 columns: no whole group count
    return s;
}

TEST(cli_keys_test, a_public_key_file_that_is_not_whole_and_consistent_is_refused) {
    const std::vector<Damage> damages = {
        {"cut", cut_last_byte},   {"extended", add_a_byte},       {"header only", only_the_header},
        {"too short", too_short}, {"row width", wrong_row_width}, {"columns", columns_not_groups},
    };
    for (const Damage& d : damages) {
        ScratchFolder f;
        write_file(f / "friend.pub", d.apply(g_file(3, "pub")));
        write_file(f / "plain", "text");
        const ProgramResult r =
            tembris_cli({"encrypt", "-k", "friend.pub", "-o", "out", "plain"}, f.path());
        EXPECT_EQ(r.status, 1) << d.what;
        EXPECT_TRUE(is_one_failure_line(r)) << d.what << ": " << r.err;
        EXPECT_EQ(r.err.rfind("tembris: friend.pub is not a public-key file: ", 0), 0u) << r.err;
        EXPECT_EQ(folder_names(f.path()), (std::vector<std::string>{"friend.pub", "plain"}));
    }
    // The private-key file starts with the public key, but it is not a public-key file.
    ScratchFolder f;
    const ProgramResult r = tembris_cli(
        {"encrypt", "-k", vector_path("g1.priv"), "-o", "out", vector_path("sample.plain")},
        f.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(is_one_failure_line(r)) << r.err;
    EXPECT_FALSE(fs::exists(f / "out"));
}

TEST(cli_keys_test, a_private_key_file_that_cannot_decrypt_is_refused_naming_it) {
    const std::string priv = g_file(1, "priv");  // L = 24: two words a row everywhere
    std::vector<std::pair<std::string, std::string>> damaged;
    damaged.emplace_back("cut", priv.substr(0, priv.size() - 1));
    damaged.emplace_back("extended", priv + "x");
    damaged.emplace_back("public key only", g_file(1, "pub"));
    std::string jumble = priv;  // key_Jumble row 1 made equal to row 0
    jumble[data_word_offset(priv, 3, 1)] = priv[data_word_offset(priv, 3, 0)];
    jumble[data_word_offset(priv, 3, 1) + 1] = priv[data_word_offset(priv, 3, 0) + 1];
    damaged.emplace_back("jumble", jumble);
    // key_T_with_noise rows 32 ... 47 are A_expanded; row 32 is a (0, 0) row: zero.
    std::string zero_row = priv;
    zero_row[data_word_offset(priv, 2, 2 * 32)] ^= 1;
    damaged.emplace_back("zero row", zero_row);
    // Row 33 holds row 0 of A in each third; change one third only.
    std::string third = priv;
    third[data_word_offset(priv, 2, 2 * 33 + 1)] ^= 0x10;  // column 20
    damaged.emplace_back("third", third);
    // Rows 33 and 37 (rows 0 and 2 of A) made equal, with their XOR rows to match: A is
    // then singular, though the rows are still an expansion.
    std::string singular = priv;
    for (int w = 0; w < 2; ++w) {
        for (int b = 0; b < 2; ++b) {
            singular[data_word_offset(priv, 2, 2 * 37 + w) + b] =
                priv[data_word_offset(priv, 2, 2 * 33 + w) + b];
            singular[data_word_offset(priv, 2, 2 * 39 + w) + b] =
                static_cast<char>(priv[data_word_offset(priv, 2, 2 * 33 + w) + b] ^
                                  priv[data_word_offset(priv, 2, 2 * 38 + w) + b]);
        }
    }
    damaged.emplace_back("singular", singular);
    std::vector<std::string> reasons;
    for (const auto& [what, bytes] : damaged) {
        ScratchFolder f;
        write_file(f / "my.priv", bytes);
        write_file(f / "out", "old");
        const ProgramResult r = tembris_cli(
            {"decrypt", "--raw", "--private-key", "my.priv", "-o", "out", vector_path("g1.cipher")},
            f.path());
        EXPECT_EQ(r.status, 1) << what;
        EXPECT_TRUE(is_one_failure_line(r)) << what << ": " << r.err;
        EXPECT_EQ(r.err.rfind("tembris: my.priv is not a private-key file: ", 0), 0u) << r.err;
        reasons.push_back(r.err.substr(r.err.rfind(": ") + 2));
        EXPECT_EQ(read_file(f / "out"), "old");
        EXPECT_EQ(folder_names(f.path()), (std::vector<std::string>{"my.priv", "out"}));
    }
    // Each refusal says what is wrong with the file.
    EXPECT_EQ(reasons, (std::vector<std::string>{
                           "it ends inside a key\n",
                           "it has bytes after its keys\n",
                           "it holds a public key only\n",
                           "its key_Jumble is not a permutation\n",
                           "its key_T_with_noise holds no invertible A\n",
                           "its key_T_with_noise holds no invertible A\n",
                           "its key_T_with_noise holds no invertible A\n",
                       }));
}

// The key-file reader's table of bad private-key files, through decrypt --private-key:
// one line naming the file and the reader's reason.
TEST(cli_keys_test, bad_private_key_files_are_refused_with_the_readers_reason) {
    for (const BadKeyFile& bad : bad_private_key_files()) {
        ScratchFolder f;
        write_file(f / "my.priv", bad.bytes);
        const ProgramResult r = tembris_cli(
            {"decrypt", "--private-key", "my.priv", "-o", "out", vector_path("g1.v2.tbr")},
            f.path());
        EXPECT_EQ(r.status, 1) << bad.what;
        EXPECT_EQ(r.err, "tembris: my.priv is not a private-key file: " + bad.reason + "\n")
            << bad.what;
        EXPECT_EQ(folder_names(f.path()), (std::vector<std::string>{"my.priv"})) << bad.what;
    }
}

// A key file is read only as far as the largest one could go: an endless device or a
// file past the limit is refused for its size.
TEST(cli_keys_test, a_key_file_larger_than_any_key_is_refused_for_its_size) {
    ScratchFolder f;
    write_file(f / "big.pub", std::string((1 << 20) + 1, '\0'));
    write_file(f / "plain", "text");
    const ProgramResult big =
        tembris_cli({"encrypt", "-k", "big.pub", "-o", "out", "plain"}, f.path());
    EXPECT_EQ(big.status, 1);
    EXPECT_EQ(big.err, "tembris: big.pub is too large to be a key file\n");
    const ProgramResult endless = tembris_cli(
        {"decrypt", "--private-key", "/dev/zero", "-o", "out", vector_path("g1.v2.tbr")}, f.path());
    EXPECT_EQ(endless.status, 1);
    EXPECT_EQ(endless.err, "tembris: /dev/zero is too large to be a key file\n");
    EXPECT_EQ(folder_names(f.path()), (std::vector<std::string>{"big.pub", "plain"}));
}

}  // namespace
}  // namespace tembris::testing
