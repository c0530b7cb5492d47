// Block transfer: byte and bit order, the -1 / 0 / L/8 results, round trips, refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "child_run.h"
#include "cipher/crypto.h"
#include "program_run.h"

namespace tembris {
namespace {

using testing::read_file;
using testing::run_in_child;
using testing::ScratchFolder;
using testing::write_file;

// A stream over the given bytes, closed on destruction.
class ByteFile {
  public:
    ByteFile(const ScratchFolder& folder, const std::string& bytes) : path_(folder / "blocks") {
        write_file(path_, bytes);
        stream_ = std::fopen(path_.c_str(), "rb");
    }
    ~ByteFile() { std::fclose(stream_); }
    ByteFile(const ByteFile&) = delete;
    ByteFile& operator=(const ByteFile&) = delete;
    std::FILE* get() const { return stream_; }

  private:
    std::filesystem::path path_;
    std::FILE* stream_;
};

std::vector<uint16_t> words_of(const BitMatrix& m) { return {m.bm, m.bm + m.matrix_size}; }

TEST(block_transfer_test, bytes_fill_words_low_byte_first) {
    ScratchFolder folder;
    ByteFile file(folder, "\x41\x42\x43");
    Crypto C(24);
    EXPECT_EQ(C.read_block_of_plain_text(file.get()), 3);
    EXPECT_EQ(words_of(*C.unpadded_plain_text), (std::vector<uint16_t>{0x4241, 0x0043}));
    for (int16_t column : {0, 6, 9, 14, 16, 17, 22}) {
        EXPECT_TRUE(C.unpadded_plain_text->test_bit_set(0, column)) << column;
    }
}

TEST(block_transfer_test, results_tell_whole_short_and_missing_blocks) {
    struct Case {
        int16_t length;
        size_t bytes;
        std::vector<int16_t> results;
    };
    const std::vector<Case> cases = {
        {24, 0, {-1, -1}}, {24, 3, {3, -1}}, {24, 7, {3, 3, 0, -1}},     {48, 6, {6, -1}},
        {48, 5, {0, -1}},  {72, 1, {0, -1}}, {120, 31, {15, 15, 0, -1}}, {120, 30, {15, 15, -1}},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        // 0xFF is ordinary data, never mistaken for the end of the file.
        ByteFile file(folder, std::string(c.bytes, '\xFF'));
        Crypto C(c.length);
        std::vector<int16_t> results;
        for (size_t k = 0; k < c.results.size(); ++k) {
            results.push_back(C.read_block_of_encrypted_text(file.get()));
        }
        EXPECT_EQ(results, c.results) << "L=" << c.length << " bytes=" << c.bytes;
    }
}

TEST(block_transfer_test, short_block_is_completed_with_zero_bits) {
    ScratchFolder folder;
    ByteFile file(folder, std::string("\x01\x02\x03\x04\x05\x06\x80", 7));
    Crypto C(24);
    C.read_block_of_plain_text(file.get());
    C.read_block_of_plain_text(file.get());
    ASSERT_EQ(C.read_block_of_plain_text(file.get()), 0);
    // Only column 7 is set: 0x80 is the last byte's top bit.
    EXPECT_EQ(words_of(*C.unpadded_plain_text), (std::vector<uint16_t>{0x0080, 0x0000}));
    // The read that finds nothing left clears the vector too.
    ASSERT_EQ(C.read_block_of_plain_text(file.get()), -1);
    EXPECT_EQ(words_of(*C.unpadded_plain_text), (std::vector<uint16_t>{0, 0}));
}

TEST(block_transfer_test, written_blocks_hold_exactly_the_vector_bytes) {
    // The high byte of the last word holds junk at odd byte counts: it must not reach
    // the file, and reading back gives the columns with that byte zero.
    struct Case {
        int16_t length;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {24, "\xA1\xB2\xC3"},
        {48, std::string("\x00\xFF\x10\x01\x7F\x80", 6)},
        {72, "\x01\x23\x45\x67\x89\xAB\xCD\xEF\x5A"},
        {120, "\xF0\x0F\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB\xCC\xDD"},
    };
    for (const Case& c : cases) {
        Crypto C(c.length);
        for (size_t b = 0; b < c.bytes.size(); ++b) {
            const auto byte = static_cast<uint16_t>(static_cast<unsigned char>(c.bytes[b]));
            C.encrypted_text->bm[b / 2] |= static_cast<uint16_t>(byte << (8 * (b % 2)));
            C.decrypted_text->bm[b / 2] |= static_cast<uint16_t>(byte << (8 * (b % 2)));
        }
        if (c.bytes.size() % 2 == 1) {
            C.encrypted_text->bm[c.bytes.size() / 2] |= 0xEE00;
            C.decrypted_text->bm[c.bytes.size() / 2] |= 0xEE00;
        }
        ScratchFolder folder;
        std::FILE* out = std::fopen((folder / "out").c_str(), "wb");
        C.write_block_of_encrypted_text(out);
        C.write_block_of_decrypted_text(out);
        std::fclose(out);
        EXPECT_EQ(read_file(folder / "out"), c.bytes + c.bytes) << "L=" << c.length;

        std::FILE* in = std::fopen((folder / "out").c_str(), "rb");
        Crypto R(c.length);
        EXPECT_EQ(R.read_block_of_encrypted_text(in), c.length / 8);
        std::fclose(in);
        std::vector<uint16_t> expected = words_of(*C.decrypted_text);
        if (c.bytes.size() % 2 == 1) {
            expected.back() &= 0x00FF;
        }
        EXPECT_EQ(words_of(*R.encrypted_text), expected) << "L=" << c.length;
    }
}

TEST(block_transfer_test, vector_without_whole_bytes_ends_with_253) {
    struct Case {
        int16_t length;
        void (*transfer)(Crypto&, std::FILE*);
        std::string text;
    };
    const std::vector<Case> cases = {
        {12, [](Crypto& C, std::FILE* f) { C.read_block_of_plain_text(f); },
         "read_block_of_plain_text currently only deals withbyte FILES\n"},
        {12, [](Crypto& C, std::FILE* f) { C.read_block_of_encrypted_text(f); },
         "read_block_of_encrypted_text currently only dealswith byte FILES\n"},
        {12, [](Crypto& C, std::FILE* f) { C.write_block_of_decrypted_text(f); },
         "write_block_of_decrypted_text currently only deals with byte FILES\n"},
        {12, [](Crypto& C, std::FILE* f) { C.write_block_of_encrypted_text(f); },
         "write_block_of_encrypted_text currently only dealswith byte FILES\n"},
        {0, [](Crypto& C, std::FILE* f) { C.read_block_of_plain_text(f); },
         "Crypto object not initialize properly\n"},
        {0, [](Crypto& C, std::FILE* f) { C.write_block_of_decrypted_text(f); },
         "Crypto object not initialize properly\n"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        write_file(folder / "file", "abcdef");
        const auto result = run_in_child([&] {
            Crypto C(c.length);
            std::FILE* f = std::fopen((folder / "file").c_str(), "r+b");
            c.transfer(C, f);
        });
        EXPECT_EQ(result.status, 253) << c.text;
        EXPECT_EQ(result.err, c.text);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(read_file(folder / "file"), "abcdef");
    }
}

}  // namespace
}  // namespace tembris
