// `tembris show --format svg` and `tembris report` through the built program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cipher/crypto.h"
#include "cipher_fixtures.h"
#include "picture_reading.h"
#include "pictures/key_matrices.h"
#include "program_run.h"
#include "random/key_phrase_source.h"

namespace tembris {
namespace {

using testing::expect_picture_holds;
using testing::matrix_of;
using testing::model_file;
using testing::phrase_of;
using testing::pictures_with;
using testing::read_file;
using testing::read_pictures;
using testing::run_program;
using testing::ScratchFolder;
using testing::test_data;
using testing::unpack_block;

const std::string program_path = TEMBRIS_BIN;

std::string phrase_file(int groups) {
    return test_data("vectors/g" + std::to_string(groups) + ".phrase").string();
}

std::unique_ptr<Crypto> key_set(int groups) {
    auto C = std::make_unique<Crypto>(static_cast<int16_t>(24 * groups));
    new_randomize(phrase_of(groups).c_str());
    C->GENERATE();
    return C;
}

class command_line_pictures : public ::testing::TestWithParam<int> {};

// One file per matrix, each holding that matrix of the key set bit for bit; written
// to standard output it is the same bytes.
TEST_P(command_line_pictures, show_svg_writes_each_key_matrix) {
    const int groups = GetParam();
    const auto C = key_set(groups);
    ScratchFolder folder;
    for (const KeyMatrix& k : key_matrices()) {
        const std::string name(k.name);
        const auto file = folder / (name + ".svg");
        const auto result =
            run_program(program_path,
                        {"show", "-g", std::to_string(groups), "--phrase-file", phrase_file(groups),
                         "--format", "svg", name, "-o", file.string()},
                        "", folder.path());
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        const std::string svg = read_file(file);
        EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
        EXPECT_EQ(svg.back(), '\n');
        const auto pictures = read_pictures(svg);
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].attributes.at("data-matrix"), name);
        expect_picture_holds(pictures[0], *(C.get()->*k.member), name);
        if (name == "public_key_K") {
            // The independent model's public-key file: the same bits.
            const auto records = testing::read_matrix_records(model_file(groups, ".pub"));
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(testing::words_of(*matrix_of(pictures[0])), records[0].words);
            const auto to_stdout =
                run_program(program_path,
                            {"show", "-g", std::to_string(groups), "--phrase-file",
                             phrase_file(groups), "--format", "svg", name},
                            "", folder.path());
            EXPECT_EQ(to_stdout.status, 0);
            EXPECT_EQ(to_stdout.out, svg);
        }
    }
}

// The page from the program: owner-only, the known-answer block's ciphertext is the
// independent model's, and every key matrix and vector holds its bits.
TEST_P(command_line_pictures, report_writes_the_page) {
    const int groups = GetParam();
    const size_t bytes = static_cast<size_t>(3 * groups);
    const std::string block = read_file(test_data("vectors/sample.plain")).substr(0, bytes);
    std::string hex;
    for (const char ch : block) {
        static const char digits[] = "0123456789ABCDEF";
        hex += digits[static_cast<uint8_t>(ch) >> 4];
        hex += digits[static_cast<uint8_t>(ch) & 15];
    }
    ScratchFolder folder;
    const auto file = folder / "report.html";
    const auto result = run_program(program_path,
                                    {"report", "-g", std::to_string(groups), "--phrase-file",
                                     phrase_file(groups), "--block", hex, "-o", file.string()},
                                    "", folder.path());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the page holds the private key";

    const std::string page = read_file(file);
    const auto pictures = read_pictures(page);
    const auto C = key_set(groups);
    for (const KeyMatrix& k : key_matrices()) {
        const auto found = pictures_with(pictures, "data-matrix", std::string(k.name));
        ASSERT_EQ(found.size(), 1u) << k.name;
        expect_picture_holds(*found[0], *(C.get()->*k.member), std::string(k.name));
    }
    const auto vector_bytes = [&](const char* name) {
        const auto found = pictures_with(pictures, "data-vector", name);
        EXPECT_EQ(found.size(), 1u) << name;
        return found.empty() ? std::string() : unpack_block(*matrix_of(*found[0]), 3 * groups);
    };
    EXPECT_EQ(vector_bytes("unpadded_plain_text"), block);
    EXPECT_EQ(vector_bytes("encrypted_text"), model_file(groups, ".cipher").substr(0, bytes));
    EXPECT_EQ(vector_bytes("decrypted_text"), block);
    std::string lower = hex;
    for (char& ch : lower) {
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    EXPECT_NE(page.find("<code data-block=\"" + lower + "\">"), std::string::npos);

    // Standard output gets the same page, and the default block is the example text's.
    const auto to_stdout = run_program(program_path,
                                       {"report", "-g", std::to_string(groups), "--phrase-file",
                                        phrase_file(groups), "--block", hex},
                                       "", folder.path());
    EXPECT_EQ(to_stdout.status, 0);
    EXPECT_EQ(to_stdout.out, page);
    const auto by_default =
        run_program(program_path,
                    {"report", "-g", std::to_string(groups), "--phrase-file", phrase_file(groups)},
                    "", folder.path());
    EXPECT_EQ(by_default.status, 0);
    const auto default_pictures = read_pictures(by_default.out);
    const auto plain = pictures_with(default_pictures, "data-vector", "unpadded_plain_text");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(unpack_block(*matrix_of(*plain[0]), 3 * groups),
              std::string("TEMBRIS worked block example").substr(0, bytes));
}

INSTANTIATE_TEST_SUITE_P(group_counts, command_line_pictures, ::testing::Range(1, 6));

// Usage errors: status 2, one line naming what is expected, nothing written, and no
// phrase read (standard input holds one that must not be needed).
TEST(command_line_pictures_test, wrong_requests_are_usage_errors) {
    const struct {
        std::vector<std::string> arguments;
        std::string first_line;
    } cases[] = {
        {{"show", "-g", "2", "--phrase-file", "-", "--format", "svg", "-o", "out"},
         "tembris: --format svg writes one matrix per file: name exactly one MATRIX"},
        {{"show", "-g", "2", "--phrase-file", "-", "--format", "svg", "A", "B", "-o", "out"},
         "tembris: --format svg writes one matrix per file: name exactly one MATRIX"},
        {{"report", "-g", "2", "--phrase-file", "-", "--block", "54454d42524", "-o", "out"},
         "tembris: --block needs exactly 6 bytes in hex (12 hex digits) for 2 groups, not "
         "'54454d42524'"},
        {{"report", "-g", "1", "--phrase-file", "-", "--block", "54454d42", "-o", "out"},
         "tembris: --block needs exactly 3 bytes in hex (6 hex digits) for 1 group, not "
         "'54454d42'"},
        {{"report", "-g", "1", "--phrase-file", "-", "--block", "54454g", "-o", "out"},
         "tembris: --block needs exactly 3 bytes in hex (6 hex digits) for 1 group, not "
         "'54454g'"},
        {{"report", "-g", "5", "--phrase-file", "-", "--block", "0x0102030405060708090a0b0c0d0e",
          "-o", "out"},
         "tembris: --block needs exactly 15 bytes in hex (30 hex digits) for 5 groups, not "
         "'0x0102030405060708090a0b0c0d0e'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[c.arguments.size() - 3]);
        ScratchFolder folder;
        const auto result = run_program(program_path, c.arguments, "abcd\n", folder.path());
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.first_line);
        EXPECT_FALSE(std::filesystem::exists(folder / "out"));
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    }
}

}  // namespace
}  // namespace tembris
