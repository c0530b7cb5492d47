// The page's framed files, held to the independent model's files,
// and what it says of files it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bad_framed_files.h"
#include "blockio/framed_format.h"
#include "blockio/table_operations.h"
#include "engine/fast_decryption.h"
#include "engine/fast_encryption.h"
#include "known_answers.h"
#include "known_key_sets.h"
#include "web/crc32.h"
#include "web/framed_files.h"

namespace tembris {
namespace {

using testing::g_file;
using testing::keyed_from_vector;
using testing::vector_file;

std::vector<uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// gN.vV.tbr or gN.empty.vV.tbr of the version written now.
std::string current_version_file(int groups, const std::string& prefix = "") {
    std::string kind = prefix;
    kind += 'v';
    kind += std::to_string(int{framed_format_version});
    kind += ".tbr";
    return g_file(groups, kind);
}

FramedDecryption decrypted(const Crypto& C, const std::vector<uint8_t>& file) {
    const FastDecryptor engine(C);
    return framed_decryption("f.tbr", file.data(), file.size(), TableDecryption(engine),
                             FramedKey::key_set);
}

TEST(page_files_test, encryption_is_the_models_framed_file) {
    const std::vector<uint8_t> sample = bytes_of(vector_file("sample.plain"));
    for (int groups = 1; groups <= 5; ++groups) {
        const auto C = keyed_from_vector(groups);
        const FastEncryptor engine(*C);
        EXPECT_EQ(framed_encryption(engine, sample.data(), sample.size()),
                  bytes_of(current_version_file(groups)))
            << groups << " groups";
        EXPECT_EQ(framed_encryption(engine, nullptr, 0),
                  bytes_of(g_file(groups,
                                  "empty.v" + std::to_string(int{framed_format_version}) + ".tbr")))
            << groups << " groups, the empty plaintext";
    }
}

// Every version the page reads: 1 and 2.
TEST(page_files_test, models_files_decrypt) {
    const std::vector<uint8_t> sample = bytes_of(vector_file("sample.plain"));
    for (int groups = 1; groups <= 5; ++groups) {
        const auto C = keyed_from_vector(groups);
        for (const char* version : {"v1", "v2"}) {
            SCOPED_TRACE(std::to_string(groups) + " groups, " + version);
            const std::string kind = std::string(version) + ".tbr";
            const FramedDecryption result = decrypted(*C, bytes_of(g_file(groups, kind)));
            EXPECT_TRUE(result.ok()) << result.error;
            EXPECT_EQ(result.plain, sample);
            const FramedDecryption empty = decrypted(*C, bytes_of(g_file(groups, "empty." + kind)));
            EXPECT_TRUE(empty.ok()) << empty.error;
            EXPECT_TRUE(empty.plain.empty());
        }
    }
}

// A version 2 file of a plaintext that starts with zero bytes, cut right after them, is
// not the file of the empty plaintext: its trailer lacks TEND.
TEST(page_files_test, version_2_file_cut_after_zero_bytes_is_refused) {
    const auto C = keyed_from_vector(2);
    const FastEncryptor engine(*C);
    const std::vector<uint8_t> zeros(60, 0);
    const std::vector<uint8_t> file = framed_encryption(engine, zeros.data(), zeros.size());
    const std::vector<uint8_t> cut(file.begin(), file.begin() + 16 + 18);
    const FramedDecryption result = decrypted(*C, cut);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, "f.tbr does not decrypt under this key (wrong phrase or group count?)");
}

// The page says each refusal as the decoder gives it, with its own name of itself and the
// hint of a key set made from a phrase.
TEST(page_files_test, refusals_name_the_file_and_the_reason) {
    const auto C = keyed_from_vector(2);
    const FastDecryptor engine(*C);
    for (const testing::BadFramedFile& bad : testing::bad_framed_files()) {
        SCOPED_TRACE(bad.what);
        const std::vector<uint8_t> file = bytes_of(bad.bytes);
        const FramedDecryption result = framed_decryption(
            "file.tbr", file.data(), file.size(), TableDecryption(engine), FramedKey::key_set);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(framed_refusal_code(result.verdict.refusal), bad.refusal);
        std::string reason = bad.reason;
        const size_t reader = reason.find("READER");
        if (reader != std::string::npos) {
            reason.replace(reader, 6, "this page");
        }
        EXPECT_EQ(result.error, reason);
        EXPECT_TRUE(result.plain.empty());
    }
    // The right file under another count's key set is refused for its count.
    const std::vector<uint8_t> good = bytes_of(g_file(2, "v2.tbr"));
    EXPECT_EQ(decrypted(*keyed_from_vector(3), good).error,
              "f.tbr was encrypted for 2 groups, not 3");
}

}  // namespace
}  // namespace tembris
