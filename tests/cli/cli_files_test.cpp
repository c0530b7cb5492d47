// Framed and raw files through `tembris encrypt` and `decrypt`: exact bytes both ways,
// and every damaged or foreign file refused with nothing written.
#include <gtest/gtest.h>
#include <zlib.h>

#include "cli_run.h"

namespace tembris::testing {
namespace {

namespace fs = std::filesystem;

std::string little_endian(uint64_t value, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) {
        s.push_back(static_cast<char>(value >> (8 * i)));
    }
    return s;
}

// What the body of a framed file decrypts to, built from the plaintext alone.
std::string framed_body_plaintext(const std::string& plain, int groups) {
    const size_t block = 3 * static_cast<size_t>(groups);
    const size_t zeros = (block - (plain.size() + 16) % block) % block;
    const auto crc =
        ::crc32(0, reinterpret_cast<const Bytef*>(plain.data()), static_cast<uInt>(plain.size()));
    return plain + std::string(zeros, '\0') + little_endian(plain.size(), 8) +
           little_endian(crc, 4) + "TEND";
}

std::vector<std::string> phrase_of(int groups) {
    return {"-g", std::to_string(groups), "--phrase-file", g_path(groups, "phrase")};
}

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class FramedRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(FramedRoundTrip, every_size_comes_back_exactly_under_phrase_and_key_files) {
    const int g = GetParam();
    const std::string gs = std::to_string(g);
    const size_t block = 3 * static_cast<size_t>(g);
    for (size_t size : {size_t{0}, size_t{1}, block, block + 1, size_t{16}, size_t{101}}) {
        ScratchFolder f;
        const std::string plain = bytes_of_size(size, static_cast<unsigned>(size + g));
        write_file(f / "plain", plain);
        const ProgramResult e =
            tembris_cli(with({"encrypt", "-o", "sealed"}, with(phrase_of(g), {"plain"})), f.path());
        ASSERT_EQ(e.status, 0) << e.err;
        EXPECT_EQ(e.out + e.err, "");
        const std::string sealed = read_file(f / "sealed");
        EXPECT_EQ(sealed.substr(0, 16),
                  std::string("TEMBRIS\x02", 8) + static_cast<char>(g) + std::string(7, '\0'));
        const std::string expected_body = framed_body_plaintext(plain, g);
        EXPECT_EQ(sealed.size(), 16 + expected_body.size());
        EXPECT_EQ(expected_body.size() % block, 0u);

        // The body is the block encryption of plaintext, completion and trailer: raw
        // decryption of it alone shows them.
        write_file(f / "body", sealed.substr(16));
        const ProgramResult body = tembris_cli(
            with({"decrypt", "--raw", "-o", "-"}, with(phrase_of(g), {"body"})), f.path());
        EXPECT_TRUE(body.out == expected_body) << g << " " << size;

        const ProgramResult by_phrase =
            tembris_cli(with({"decrypt", "-o", "back"}, with(phrase_of(g), {"sealed"})), f.path());
        const ProgramResult by_key = tembris_cli(
            {"decrypt", "--private-key", vector_path("g" + gs + ".priv"), "sealed"}, f.path());
        EXPECT_EQ(by_phrase.status, 0) << by_phrase.err;
        EXPECT_TRUE(read_file(f / "back") == plain) << g << " " << size;
        EXPECT_EQ(by_key.status, 0) << by_key.err;
        EXPECT_TRUE(by_key.out == plain) << g << " " << size;

        // Encrypted to the public key alone, through standard input and output.
        const ProgramResult to_key =
            tembris_cli({"encrypt", "-k", vector_path("g" + gs + ".pub")}, f.path(), plain);
        ASSERT_EQ(to_key.status, 0) << to_key.err;
        EXPECT_TRUE(to_key.out == sealed);
        const ProgramResult piped = tembris_cli(with({"decrypt"}, phrase_of(g)), f.path(), sealed);
        EXPECT_TRUE(piped.out == plain);
    }
}

INSTANTIATE_TEST_SUITE_P(cli_files_test, FramedRoundTrip, ::testing::Range(1, 6));

// The independent model's framed files: encrypt writes version 2 byte for byte, and
// decrypt reads both versions, by phrase with or without the count and by private key.
TEST(cli_files_test, framed_files_of_both_versions_are_the_known_answers) {
    const std::string sample = vector_file("sample.plain");
    for (int g = 1; g <= 5; ++g) {
        SCOPED_TRACE("groups " + std::to_string(g));
        ScratchFolder f;
        const std::string phrase = g_path(g, "phrase").string();
        const ProgramResult by_phrase =
            tembris_cli({"encrypt", "-g", std::to_string(g), "--phrase-file", phrase, "-o", "made",
                         vector_path("sample.plain").string()},
                        f.path());
        ASSERT_EQ(by_phrase.status, 0) << by_phrase.err;
        EXPECT_TRUE(read_file(f / "made") == g_file(g, "v2.tbr"));
        const ProgramResult by_key =
            tembris_cli({"encrypt", "-k", g_path(g, "pub").string()}, f.path(), "");
        EXPECT_TRUE(by_key.out == g_file(g, "empty.v2.tbr"));

        const std::vector<std::vector<std::string>> keys = {
            {"-g", std::to_string(g), "--phrase-file", phrase},
            {"--phrase-file", phrase},
            {"--private-key", g_path(g, "priv").string()},
        };
        for (const char* kind : {"v1.tbr", "v2.tbr", "empty.v1.tbr", "empty.v2.tbr"}) {
            const std::string expected = std::string(kind).rfind("empty", 0) == 0 ? "" : sample;
            for (const auto& key : keys) {
                const ProgramResult r =
                    tembris_cli(with(with({"decrypt"}, key), {g_path(g, kind).string()}), f.path());
                EXPECT_EQ(r.status, 0) << kind << " " << key[0] << ": " << r.err;
                EXPECT_TRUE(r.out == expected) << kind << " " << key[0];
            }
        }
    }
}

// A plaintext that starts with 18, 24 or 30 zero bytes (for 1-3, 4 and 5 groups), its
// framed file cut after them: in version 1 that is the valid file of the empty
// plaintext, a limit of that version; in version 2 it is refused.
TEST(cli_files_test, a_version_2_file_cut_after_leading_zero_bytes_is_refused) {
    const struct {
        int groups;
        size_t zeros;
        size_t cut;
    } cases[] = {{1, 18, 34}, {2, 18, 34}, {3, 18, 34}, {4, 24, 40}, {5, 30, 46}};
    for (const auto& c : cases) {
        SCOPED_TRACE("groups " + std::to_string(c.groups));
        ScratchFolder f;
        write_file(f / "disk", std::string(c.zeros, '\0') + "the rest of the disk image");
        const std::string phrase = g_path(c.groups, "phrase").string();
        ASSERT_EQ(tembris_cli({"encrypt", "-g", std::to_string(c.groups), "--phrase-file", phrase,
                               "-o", "disk.tbr", "disk"},
                              f.path())
                      .status,
                  0);
        write_file(f / "cut.tbr", read_file(f / "disk.tbr").substr(0, c.cut));
        const ProgramResult cut =
            tembris_cli({"decrypt", "--phrase-file", phrase, "-o", "out", "cut.tbr"}, f.path());
        EXPECT_EQ(cut.status, 1);
        EXPECT_EQ(cut.err,
                  "tembris: cut.tbr does not decrypt under this key (wrong phrase or group "
                  "count?)\n");
        EXPECT_FALSE(fs::exists(f / "out"));
        // The version 1 file of the empty plaintext is those same bytes, version byte aside.
        std::string as_version_1 = read_file(f / "cut.tbr");
        as_version_1[7] = 1;
        EXPECT_TRUE(as_version_1 == g_file(c.groups, "empty.v1.tbr"));
        const ProgramResult empty = tembris_cli(
            {"decrypt", "--phrase-file", phrase, g_path(c.groups, "empty.v1.tbr").string()},
            f.path());
        EXPECT_EQ(empty.status, 0) << empty.err;
        EXPECT_EQ(empty.out, "");
    }
}

// A framed file of three groups made from sample.plain, changed by `change`.
struct Refusal {
    const char* what;
    std::vector<std::string> key;  // how decrypt is keyed
    std::string (*change)(std::string);
    const char* message;  // the whole line after "tembris: sealed "
};

std::string unchanged(std::string s) { return s; }
std::string cut_one_byte(std::string s) { return s.substr(0, s.size() - 1); }
std::string cut_one_block(std::string s) { return s.substr(0, s.size() - 9); }
std::string cut_to_header(std::string s) { return s.substr(0, 16); }
std::string cut_header(std::string s) { return s.substr(0, 12); }
std::string add_one_byte(std::string s) { return s + 'x'; }
std::string add_one_block(std::string s) { return s + s.substr(16, 9); }
std::string flip_first_body_bit(std::string s) {
    s[16] ^= 1;
    return s;
}
std::string flip_middle_bit(std::string s) {
    s[16 + 50] ^= 0x40;
    return s;
}
std::string flip_last_bit(std::string s) {
    s.back() ^= static_cast<char>(0x80);
    return s;
}
std::string for_five_groups(std::string s) {
    s[8] = 5;
    return s;
}
std::string version_three(std::string s) {
    s[7] = 3;
    return s;
}
std::string reserved_set(std::string s) {
    s[12] = 1;
    return s;
}

const char* const wrong_key = "does not decrypt under this key (wrong phrase or group count?)";
const char* const wrong_private_key = "does not decrypt under this key (wrong private key?)";
// The trailer fits, so the key is right: the bytes that do not match their CRC-32 are damage.
const char* const damaged = "is damaged: its bytes do not match their CRC-32";

TEST(cli_files_test, damaged_foreign_or_wrongly_keyed_files_are_refused_with_nothing_written) {
    const std::vector<std::string> right = phrase_of(3);
    const std::vector<std::string> priv = {"--private-key", vector_path("g3.priv")};
    const std::vector<std::string> other_phrase = {"-g", "3", "--phrase-file", g_path(4, "phrase")};
    const std::vector<std::string> two_groups = phrase_of(2);
    const std::vector<Refusal> refusals = {
        {"wrong phrase", other_phrase, unchanged, wrong_key},
        {"wrong count", two_groups, unchanged, "was encrypted for 3 groups, not 2"},
        {"wrong key file",
         {"--private-key", vector_path("g5.priv")},
         unchanged,
         "was encrypted for 3 groups, not 5"},
        {"cut a byte", right, cut_one_byte,
         "is damaged: its encrypted body is not a whole number of 9-byte blocks"},
        {"cut a block", right, cut_one_block, wrong_key},
        {"cut to the header", priv, cut_to_header, wrong_private_key},
        {"cut in the header", right, cut_header, "is damaged: its framed header is cut short"},
        {"one byte more", priv, add_one_byte,
         "is damaged: its encrypted body is not a whole number of 9-byte blocks"},
        {"one block more", right, add_one_block, wrong_key},
        {"first bit", right, flip_first_body_bit, damaged},
        {"middle bit", priv, flip_middle_bit, damaged},
        {"last bit", right, flip_last_bit, wrong_key},
        {"count byte", right, for_five_groups, "was encrypted for 5 groups, not 3"},
        {"version", right, version_three,
         "is framed in format version 3, which this tembris cannot read"},
        {"reserved byte", right, reserved_set, "is damaged: its framed header is not valid"},
    };
    ScratchFolder made;
    const ProgramResult e = tembris_cli(
        with({"encrypt", "-o", "sealed"}, with(right, {vector_path("sample.plain")})), made.path());
    ASSERT_EQ(e.status, 0) << e.err;
    const std::string sealed = read_file(made / "sealed");
    for (const Refusal& c : refusals) {
        ScratchFolder f;
        write_file(f / "sealed", c.change(sealed));
        write_file(f / "out", "what was there before");
        const ProgramResult to_file =
            tembris_cli(with(with({"decrypt", "-o", "out"}, c.key), {"sealed"}), f.path());
        EXPECT_EQ(to_file.status, 1) << c.what;
        EXPECT_EQ(to_file.err, std::string("tembris: sealed ") + c.message + "\n") << c.what;
        EXPECT_EQ(to_file.out, "");
        EXPECT_EQ(read_file(f / "out"), "what was there before") << c.what;
        EXPECT_EQ(folder_names(f.path()), (std::vector<std::string>{"out", "sealed"})) << c.what;
        // To standard output, from the file and through a pipe: nothing comes out.
        const ProgramResult to_stdout =
            tembris_cli(with(with({"decrypt"}, c.key), {"sealed"}), f.path());
        EXPECT_EQ(to_stdout.status, 1) << c.what;
        EXPECT_EQ(to_stdout.out, "") << c.what;
        const ProgramResult piped =
            tembris_cli(with({"decrypt"}, c.key), f.path(), c.change(sealed));
        EXPECT_EQ(piped.status, 1) << c.what;
        EXPECT_EQ(piped.out, "") << c.what;
        EXPECT_EQ(piped.err.rfind("tembris: standard input ", 0), 0u) << piped.err;
    }
}

TEST(cli_files_test, raw_forces_raw_reading_of_a_framed_file) {
    ScratchFolder f;
    write_file(f / "plain", "framed text");
    ASSERT_EQ(
        tembris_cli(with({"encrypt", "-o", "sealed"}, with(phrase_of(1), {"plain"})), f.path())
            .status,
        0);
    const std::string sealed = read_file(f / "sealed");
    const ProgramResult raw = tembris_cli(
        with({"decrypt", "--raw", "-o", "-"}, with(phrase_of(1), {"sealed"})), f.path());
    EXPECT_EQ(raw.status, 0);
    // Every byte is taken as ciphertext, the clear header too: whole blocks come out,
    // none of them the plaintext.
    EXPECT_EQ(raw.out.size(), (sealed.size() + 2) / 3 * 3);
    EXPECT_EQ(raw.out.find("framed text"), std::string::npos);
}

TEST(cli_files_test, input_and_output_naming_one_file_are_refused_before_anything_is_written) {
    ScratchFolder f;
    write_file(f / "text", "keep me");
    fs::create_hard_link(f / "text", f / "link");
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             with({"encrypt", "-o", "text"}, with(phrase_of(1), {"text"})),
             with({"decrypt", "-o", "./text"}, with(phrase_of(1), {"text"})),
             with({"encrypt", "--raw", "-o", "link"}, with(phrase_of(1), {"text"})),
         }) {
        const ProgramResult r = tembris_cli(arguments, f.path());
        EXPECT_TRUE(is_usage_failure(r)) << r.err;
        EXPECT_NE(r.err.find("are the same file"), std::string::npos) << r.err;
        EXPECT_EQ(read_file(f / "text"), "keep me");
    }
}

TEST(cli_files_test, an_input_that_cannot_be_read_fails_with_the_systems_reason) {
    ScratchFolder f;
    fs::create_directory(f / "folder");
    const ProgramResult missing =
        tembris_cli(with({"encrypt", "-o", "out"}, with(phrase_of(1), {"no such file"})), f.path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "tembris: cannot open no such file: No such file or directory\n");
    const ProgramResult folder =
        tembris_cli(with({"decrypt", "-o", "out"}, with(phrase_of(1), {"folder"})), f.path());
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.err, "tembris: cannot read folder: Is a directory\n");
    const ProgramResult no_folder = tembris_cli(
        with({"encrypt", "-o", "absent/out"}, with(phrase_of(1), {vector_path("sample.plain")})),
        f.path());
    EXPECT_EQ(no_folder.status, 1);
    EXPECT_EQ(no_folder.err,
              "tembris: cannot create a temporary file beside absent/out: No such file or "
              "directory\n");
    EXPECT_EQ(folder_names(f.path()), (std::vector<std::string>{"folder"}));
}

}  // namespace
}  // namespace tembris::testing
