// The page's framed files, held to the independent model's files,
// and what it says of files it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "blockio/framed_format.h"
#include "blockio/table_operations.h"
#include "cipher/fast_decryption.h"
#include "cipher/fast_encryption.h"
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
    return framed_decryption("f.tbr", file.data(), file.size(), C.unpadded_length / 24,
                             TableDecryption(engine), "f.tbr: wrong key");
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
            EXPECT_TRUE(result.ok) << result.error;
            EXPECT_EQ(result.plain, sample);
            const FramedDecryption empty = decrypted(*C, bytes_of(g_file(groups, "empty." + kind)));
            EXPECT_TRUE(empty.ok) << empty.error;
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
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "f.tbr: wrong key");
}

TEST(page_files_test, refusals_name_the_file_and_the_reason) {
    const auto C = keyed_from_vector(2);
    const std::vector<uint8_t> good = bytes_of(g_file(2, "v2.tbr"));
    auto changed = [&good](size_t at, uint8_t value) {
        std::vector<uint8_t> file = good;
        file[at] = value;
        return file;
    };
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    const std::vector<uint8_t> header_only(good.begin(), good.begin() + 16);
    std::vector<uint8_t> two_blocks(good.begin(), good.begin() + 16 + 12);
    const struct {
        std::string what;
        std::vector<uint8_t> file;
        std::string error;
    } cases[] = {
        {"a plaintext", bytes_of("Dear friend,\n"), "f.tbr is not a framed TEMBRIS file"},
        {"the empty file", {}, "f.tbr is not a framed TEMBRIS file"},
        {"a header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 10),
         "f.tbr is damaged: its framed header is cut short"},
        {"an unknown version", changed(7, 9),
         "f.tbr is framed in format version 9, which this page cannot read"},
        {"a reserved byte set", changed(12, 1), "f.tbr is damaged: its framed header is not valid"},
        {"no group count", changed(8, 0), "f.tbr is damaged: its framed header is not valid"},
        {"another group count", changed(8, 3), "f.tbr was encrypted for 3 groups, not 2"},
        {"a byte too many", longer,
         "f.tbr is damaged: its encrypted body is not a whole number of 6-byte blocks"},
        {"no body", header_only, "f.tbr is damaged: it is too short to hold its trailer"},
        {"a body shorter than a trailer", two_blocks,
         "f.tbr is damaged: it is too short to hold its trailer"},
        {"the last byte changed", changed(good.size() - 1, good.back() ^ 1), "f.tbr: wrong key"},
        {"a plaintext byte changed", changed(20, good[20] ^ 0x40), "f.tbr: wrong key"},
    };
    for (const auto& c : cases) {
        const FramedDecryption result = decrypted(*C, c.file);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.error, c.error) << c.what;
        EXPECT_TRUE(result.plain.empty()) << c.what;
    }
    // A body whose completion is not zero, though its trailer's length and CRC-32 agree, is
    // refused as decrypt refuses it.
    {
        const std::vector<uint8_t> plain = bytes_of("abc");
        const size_t completion = completion_bytes(plain.size(), 6);
        std::vector<uint8_t> body = plain;
        body.resize(plain.size() + completion, 0);
        body[plain.size()] = 1;
        const FramedTrailer trailer =
            build_trailer(plain.size(), page_crc32(0, plain.data(), plain.size()));
        body.insert(body.end(), trailer.begin(), trailer.end());
        const FastEncryptor engine(*C);
        engine.encrypt_blocks(body.data(), body.data(), body.size() / 6);
        const FramedHeader header = build_header(2);
        std::vector<uint8_t> file(header.begin(), header.end());
        file.insert(file.end(), body.begin(), body.end());
        const FramedDecryption result = decrypted(*C, file);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, "f.tbr: wrong key");
    }
    // The right file under another count's key set is refused for its count.
    EXPECT_EQ(decrypted(*keyed_from_vector(3), good).error,
              "f.tbr was encrypted for 2 groups, not 3");
}

}  // namespace
}  // namespace tembris
