// `tembris attack` through the built program: the known answers and random files come
// back from the public key alone, and every refusal is one line, status 1, nothing written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"

namespace tembris {
namespace {

using testing::bytes_of_size;
using testing::folder_names;
using testing::g_file;
using testing::g_path;
using testing::is_one_failure_line;
using testing::read_file;
using testing::ScratchFolder;
using testing::tembris_cli;
using testing::write_file;

TEST(cli_attack_test, every_known_ciphertext_comes_back_from_the_public_key_alone) {
    ScratchFolder f;
    for (int g = 1; g <= 5; ++g) {
        const std::string key = g_path(g, "pub").string();
        // Raw: exactly what the dialogue's D writes with the private key.
        auto r =
            tembris_cli({"attack", "-k", key, "--raw", g_path(g, "cipher").string()}, f.path());
        EXPECT_EQ(r.status, 0) << g << r.err;
        EXPECT_EQ(r.out, g_file(g, "decrypted")) << g;
        EXPECT_EQ(r.err, "");
        // Framed, in every version decrypt reads: exactly the plaintext, and the empty
        // plaintext too.
        for (const std::string version : {"v1", "v2"}) {
            r = tembris_cli(
                {"attack", "-k", key, "-o", "out", g_path(g, version + ".tbr").string()}, f.path());
            EXPECT_EQ(r.status, 0) << g << version << r.err;
            EXPECT_EQ(read_file(f / "out"), testing::vector_file("sample.plain")) << g << version;
            r = tembris_cli({"attack", "-k", key, g_path(g, "empty." + version + ".tbr").string()},
                            f.path());
            EXPECT_EQ(r.status, 0) << g << version << r.err;
            EXPECT_EQ(r.out, "") << g << version;
        }
    }
}

TEST(cli_attack_test, random_files_of_random_keys_come_back_at_every_count_and_job_count) {
    struct Case {
        int groups;
        const char* phrase;
        size_t size;
    };
    const Case cases[] = {
        {1, "one small group", 0},
        {1, "x", 1},
        {2, "two groups of bits", 4097},
        {3, "three", 1 << 20},
        {4, "four\tgroups", 3 * 4 * 1000 + 5},
        {5, "the longest block", (1 << 20) + 7},
    };
    ScratchFolder f;
    for (const Case& c : cases) {
        write_file(f / "phrase", std::string(c.phrase) + "\n");
        const std::string groups = std::to_string(c.groups);
        ASSERT_EQ(tembris_cli(
                      {"keygen", "-g", groups, "--phrase-file", "phrase", "-o", "k.pub", "--force"},
                      f.path())
                      .status,
                  0);
        const std::string plain = bytes_of_size(c.size, static_cast<unsigned>(c.size + 1));
        write_file(f / "plain", plain);
        ASSERT_EQ(tembris_cli({"encrypt", "-k", "k.pub", "-o", "framed", "plain"}, f.path()).status,
                  0);
        ASSERT_EQ(
            tembris_cli({"encrypt", "-k", "k.pub", "--raw", "-o", "raw", "plain"}, f.path()).status,
            0);
        const std::string raw_plain =
            testing::read_file(f / "raw").empty()
                ? std::string()
                : plain +
                      std::string((3 * c.groups - plain.size() % (3 * c.groups)) % (3 * c.groups),
                                  '\0');
        for (const char* jobs : {"1", "3"}) {
            auto r = tembris_cli({"attack", "-k", "k.pub", "-j", jobs, "-o", "back", "framed"},
                                 f.path());
            ASSERT_EQ(r.status, 0) << c.phrase << " " << r.err;
            EXPECT_TRUE(read_file(f / "back") == plain) << c.phrase << " -j " << jobs;
            r = tembris_cli({"attack", "-k", "k.pub", "-j", jobs, "--raw", "-o", "back", "raw"},
                            f.path());
            ASSERT_EQ(r.status, 0) << c.phrase << " " << r.err;
            EXPECT_TRUE(read_file(f / "back") == raw_plain) << c.phrase << " -j " << jobs;
        }
        // Standard input to standard output, as decrypt reads it.
        const auto r =
            tembris_cli({"attack", "-k", "k.pub", "-q"}, f.path(), read_file(f / "framed"));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out == plain) << c.phrase;
    }
}

TEST(cli_attack_test, refusals_are_one_line_status_1_and_write_nothing) {
    ScratchFolder f;
    write_file(f / "other", "another phrase\n");
    ASSERT_EQ(
        tembris_cli({"keygen", "-g", "1", "--phrase-file", "other", "-o", "other.pub"}, f.path())
            .status,
        0);
    // A public-key file of the right shape whose rows have no chain: all zero.
    std::string zero = {'\x30', '\x00', '\x18', '\x00', '\x02', '\x00', '\x60', '\x00'};
    zero += std::string(2 * 96, '\0');
    write_file(f / "zero.pub", zero);
    write_file(f / "plain.txt", "not a framed file at all");
    // The right key's file with a byte of its body changed: its trailer fits, so it is damage.
    std::string damaged = g_file(1, "v2.tbr");
    damaged[16 + 30] ^= 0x08;
    write_file(f / "damaged.tbr", damaged);
    const std::string g1 = g_path(1, "pub").string();
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"attack", "-k", "zero.pub", "-o", "out", g_path(1, "v1.tbr").string()},
         "tembris: zero.pub does not have the structure the attack needs\n"},
        {{"attack", "-k", "other.pub", "-o", "out", g_path(1, "v1.tbr").string()},
         "tembris: " + g_path(1, "v1.tbr").string() +
             " does not decrypt under this public key (damaged, or made with another key?)\n"},
        {{"attack", "-k", g1, "-o", "out", "plain.txt"},
         "tembris: plain.txt is not a framed TEMBRIS file (use --raw for the dialogue's "
         "ciphertext)\n"},
        {{"attack", "-k", g1, "-o", "out", g_path(2, "v1.tbr").string()},
         "tembris: " + g_path(2, "v1.tbr").string() + " was encrypted for 2 groups, not 1\n"},
        {{"attack", "-k", "missing.pub", "-o", "out", "plain.txt"},
         "tembris: cannot open missing.pub: No such file or directory\n"},
        {{"attack", "-k", "other.pub", "-o", "out", g_path(1, "v2.tbr").string()},
         "tembris: " + g_path(1, "v2.tbr").string() +
             " does not decrypt under this public key (damaged, or made with another key?)\n"},
        {{"attack", "-k", g1, "-o", "out", "damaged.tbr"},
         "tembris: damaged.tbr is damaged: its bytes do not match their CRC-32\n"},
        {{"attack", "-k", "other.pub", "-o", "out", "damaged.tbr"},
         "tembris: damaged.tbr does not decrypt under this public key (damaged, or made with "
         "another key?)\n"},
    };
    for (const Case& c : cases) {
        const auto r = tembris_cli(c.arguments, f.path());
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_TRUE(is_one_failure_line(r)) << r.err;
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(folder_names(f.path()),
                  (std::vector<std::string>{"damaged.tbr", "other", "other.pub", "plain.txt",
                                            "zero.pub"}));
    }
    // The wrong key through a pipe: nothing on standard output either.
    const auto r = tembris_cli({"attack", "-k", "other.pub"}, f.path(), g_file(1, "v1.tbr"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "tembris: standard input does not decrypt under this public key (damaged, or made "
              "with another key?)\n");
    EXPECT_EQ(r.out, "");
    // Damage through a pipe: the same words, nothing on standard output.
    const auto d = tembris_cli({"attack", "-k", g1}, f.path(), damaged);
    EXPECT_EQ(d.status, 1);
    EXPECT_EQ(d.err, "tembris: standard input is damaged: its bytes do not match their CRC-32\n");
    EXPECT_EQ(d.out, "");
}

TEST(cli_attack_test, the_key_is_required_and_no_phrase_is_taken) {
    ScratchFolder f;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"attack"},
          std::vector<std::string>{"attack", "-g", "1", "--phrase-file",
                                   g_path(1, "phrase").string()}}) {
        const auto r = tembris_cli(arguments, f.path());
        EXPECT_TRUE(testing::is_usage_failure(r)) << r.err;
    }
    // The output may not be the key (nor the input); the key stays whole.
    write_file(f / "k.pub", g_file(1, "pub"));
    const auto r = tembris_cli({"attack", "-k", "k.pub", "-o", "./k.pub", "x"}, f.path());
    EXPECT_TRUE(testing::is_usage_failure(r)) << r.err;
    EXPECT_NE(r.err.find("are the same file"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(f / "k.pub"), g_file(1, "pub"));
    EXPECT_EQ(folder_names(f.path()), std::vector<std::string>{"k.pub"});
}

TEST(cli_attack_test, report_and_show_draw_the_attack_from_a_public_key_file) {
    ScratchFolder f;
    const std::string key = g_path(2, "pub").string();
    const std::string phrase = g_path(2, "phrase").string();
    // The view from the key file alone is the view of the key set of the phrase, and so
    // is the key itself.
    for (const char* matrix : {"attack_view_of_public_key_K", "public_key_K"}) {
        const auto from_key =
            tembris_cli({"show", "-k", key, "--format", "svg", matrix, "-o", "k.svg"}, f.path());
        const auto from_phrase = tembris_cli(
            {"show", "-g", "2", "--phrase-file", phrase, "--format", "svg", matrix, "-o", "g.svg"},
            f.path());
        ASSERT_EQ(from_key.status, 0) << from_key.err;
        ASSERT_EQ(from_phrase.status, 0) << from_phrase.err;
        EXPECT_TRUE(read_file(f / "k.svg") == read_file(f / "g.svg")) << matrix;
        EXPECT_NE(read_file(f / "k.svg").find(std::string("data-matrix=\"") + matrix + "\""),
                  std::string::npos);
    }
    // The attack page: no phrase read, a page that holds nothing secret.
    auto r = tembris_cli({"report", "-k", key, "--block", "00ff00ff00ff", "-o", "attack.html"},
                         f.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    const std::string page = read_file(f / "attack.html");
    EXPECT_NE(page.find("data-matrix=\"attack_view_of_public_key_K\""), std::string::npos);
    EXPECT_NE(page.find("The block <code>00ff00ff00ff</code>"), std::string::npos);
    EXPECT_NE(page.find("data-recovered=\"equal\""), std::string::npos);
    EXPECT_EQ(page.find("private key: keep it"), std::string::npos);

    // The text form has no view, and a key file holds no private matrix.
    r = tembris_cli({"show", "-k", key, "attack_view_of_public_key_K"}, f.path());
    EXPECT_TRUE(testing::is_usage_failure(r)) << r.err;
    r = tembris_cli({"show", "-k", key, "key_M"}, f.path());
    EXPECT_TRUE(testing::is_usage_failure(r)) << r.err;
    // The block must fit the key's group count.
    r = tembris_cli({"report", "-k", key, "--block", "00", "-o", "short.html"}, f.path());
    EXPECT_TRUE(testing::is_usage_failure(r)) << r.err;

    // A key without a chain: refused by both, nothing written.
    std::string zero = {'\x30', '\x00', '\x18', '\x00', '\x02', '\x00', '\x60', '\x00'};
    zero += std::string(2 * 96, '\0');
    write_file(f / "zero.pub", zero);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"report", "-k", "zero.pub", "-o", "zero.html"},
          std::vector<std::string>{"show", "-k", "zero.pub", "--format", "svg",
                                   "attack_view_of_public_key_K", "-o", "zero.svg"}}) {
        r = tembris_cli(arguments, f.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "tembris: zero.pub does not have the structure the attack needs\n");
    }
    EXPECT_EQ(folder_names(f.path()),
              (std::vector<std::string>{"attack.html", "g.svg", "k.svg", "zero.pub"}));
}

}  // namespace
}  // namespace tembris
