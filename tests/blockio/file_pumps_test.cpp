// The file pumps of E and D against blockio's block-by-block run: the same
// bytes, the same reports, and the same working vectors afterwards.
#include "blockio/file_pumps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "block_runs.h"
#include "blockio/block_by_block.h"
#include "cipher/crypto.h"
#include "known_answers.h"
#include "known_key_sets.h"
#include "program_run.h"

namespace tembris {
namespace {

using testing::as_bytes;
using testing::as_string;
using testing::block_by_block_run;
using testing::Bytes;
using testing::expect_same_vectors;
using testing::keyed_by_seed;
using testing::pumped_run;
using testing::PumpRun;
using testing::random_bytes;
using testing::ScratchFolder;
using testing::words;

// What a key file does: new words read into the existing matrix.
void read_into(BitMatrix& to, const BitMatrix& from) {
    std::copy(from.bm, from.bm + from.matrix_size, to.bm);
}

// File lengths around whole blocks and around the buffer: 4 blocks of 15 bytes fill a
// 64-byte buffer, so 60 and 61 bytes end exactly at and just past one buffer.
TEST(file_pumps_test, files_of_any_length_match_the_block_loop) {
    std::mt19937 gen(21);
    const size_t lengths[] = {0, 1, 2, 3, 4, 7, 14, 15, 16, 59, 60, 61, 119, 120, 121, 1000};
    for (int groups = 1; groups <= 5; ++groups) {
        auto fast = keyed_by_seed(groups, static_cast<uint16_t>(300 + groups));
        auto slow = keyed_by_seed(groups, static_cast<uint16_t>(300 + groups));
        for (const size_t length : lengths) {
            SCOPED_TRACE("groups " + std::to_string(groups) + ", " + std::to_string(length) +
                         " bytes");
            const Bytes plain = random_bytes(gen, length);
            const Bytes cipher = pumped_run(*fast, plain, true, 64);
            EXPECT_EQ(cipher, block_by_block_run(*slow, plain, true));
            expect_same_vectors(*fast, *slow);

            // The ciphertext cut short, so that decryption completes a block too.
            Bytes cut = cipher;
            if (!cut.empty()) {
                cut.pop_back();
            }
            EXPECT_EQ(pumped_run(*fast, cut, false, 64), block_by_block_run(*slow, cut, false));
            expect_same_vectors(*fast, *slow);
        }
    }
}

TEST(file_pumps_test, default_buffer_matches_the_block_loop_across_its_boundary) {
    std::mt19937 gen(22);
    auto fast = keyed_by_seed(5, 31);
    auto slow = keyed_by_seed(5, 31);
    const size_t capacity = pump_buffer_capacity(15, pump_buffer_bytes);
    const Bytes plain = random_bytes(gen, capacity + 7);
    const Bytes cipher = pumped_run(*fast, plain, true);
    ASSERT_EQ(cipher.size(), capacity + 15);
    EXPECT_EQ(cipher, block_by_block_run(*slow, plain, true));
    expect_same_vectors(*fast, *slow);

    // Every block decrypts to itself, so the padded plaintext is what the block-by-block run
    // would write; the vectors depend on the last block only.
    const Bytes back = pumped_run(*fast, cipher, false);
    Bytes padded = plain;
    padded.resize(capacity + 15, 0);
    EXPECT_EQ(back, padded);
    block_by_block_run(*slow, Bytes(cipher.end() - 15, cipher.end()), false);
    expect_same_vectors(*fast, *slow);
}

TEST(file_pumps_test, an_empty_file_only_clears_the_reader_vector) {
    auto fast = keyed_by_seed(2, 41);
    auto slow = keyed_by_seed(2, 41);
    std::mt19937 gen(23);
    const Bytes earlier = random_bytes(gen, 12);
    block_by_block_run(*fast, earlier, true);
    block_by_block_run(*slow, earlier, true);
    block_by_block_run(*fast, earlier, false);
    block_by_block_run(*slow, earlier, false);
    for (Crypto* C : {fast.get(), slow.get()}) {
        C->unpadded_plain_text->bm[0] = 0x1234;  // as if a block were still in place
        C->encrypted_text->bm[0] = 0x4321;
    }
    EXPECT_TRUE(pumped_run(*fast, {}, true, 64).empty());
    EXPECT_TRUE(block_by_block_run(*slow, {}, true).empty());
    expect_same_vectors(*fast, *slow);
    EXPECT_TRUE(pumped_run(*fast, {}, false, 64).empty());
    EXPECT_TRUE(block_by_block_run(*slow, {}, false).empty());
    expect_same_vectors(*fast, *slow);
}

TEST(file_pumps_test, tables_follow_a_key_loaded_between_two_commands) {
    // The first command builds tables from one key set; the key files then replace the
    // matrices in place, and the next command must use what they hold.
    std::mt19937 gen(24);
    auto C = keyed_by_seed(3, 51);
    auto other = keyed_by_seed(3, 52);
    const Bytes plain = random_bytes(gen, 100);
    const Bytes first = pumped_run(*C, plain, true, 64);
    EXPECT_EQ(first, block_by_block_run(*keyed_by_seed(3, 51), plain, true));

    read_into(*C->public_key_K, *other->public_key_K);
    const Bytes second = pumped_run(*C, plain, true, 64);
    EXPECT_EQ(second, block_by_block_run(*other, plain, true));
    EXPECT_NE(second, first);

    // The private key under the same rule: decrypting with C's own private key still
    // gives C's plaintext, and after the other private matrices are read in, theirs.
    Bytes padded = plain;
    padded.resize(108, 0);
    EXPECT_EQ(pumped_run(*C, first, false, 64), padded);
    for (BitMatrix* Crypto::*m : {&Crypto::key_M_inverse, &Crypto::key_T_with_noise,
                                  &Crypto::A_inverse, &Crypto::key_Jumble}) {
        read_into(*((*C).*m), *((*other).*m));
    }
    EXPECT_EQ(pumped_run(*C, second, false, 64), padded);
}

TEST(file_pumps_test, block_lengths_without_tables_go_through_the_object) {
    std::mt19937 gen(25);
    auto fast = keyed_by_seed(6, 61);
    auto slow = keyed_by_seed(6, 61);
    const Bytes plain = random_bytes(gen, 50);
    const Bytes cipher = pumped_run(*fast, plain, true, 64);
    EXPECT_EQ(cipher, block_by_block_run(*slow, plain, true));
    EXPECT_EQ(pumped_run(*fast, cipher, false, 64), block_by_block_run(*slow, cipher, false));
    expect_same_vectors(*fast, *slow);
}

TEST(file_pumps_test, known_answers_from_the_sample_file) {
    const Bytes sample = as_bytes(testing::vector_file("sample.plain"));
    ASSERT_EQ(sample.size(), 100u);
    for (int groups = 1; groups <= 5; ++groups) {
        SCOPED_TRACE("groups " + std::to_string(groups));
        const auto C = testing::keyed_from_vector(groups);
        const Bytes cipher = pumped_run(*C, sample, true);
        EXPECT_EQ(as_string(cipher), testing::g_file(groups, "cipher"));
        const Bytes back = pumped_run(*C, cipher, false);
        EXPECT_EQ(as_string(back), testing::g_file(groups, "decrypted"));
    }
}

// --- read and write failures ----------------------------------------------------------

// An input that gives `good` bytes and then fails, as a disk that goes bad does.
struct FailingInput {
    Bytes data;
    size_t at = 0;
};

ssize_t failing_read(void* cookie, char* to, size_t size) {
    auto& f = *static_cast<FailingInput*>(cookie);
    if (f.at == f.data.size()) {
        return -1;
    }
    const size_t n = std::min(size, f.data.size() - f.at);
    std::copy_n(f.data.begin() + static_cast<std::ptrdiff_t>(f.at), n, to);
    f.at += n;
    return static_cast<ssize_t>(n);
}

template <typename Loop>
PumpRun from_failing_input(const Bytes& good, Loop loop) {
    FailingInput source{good};
    std::FILE* in = fopencookie(&source, "rb", {failing_read, nullptr, nullptr, nullptr});
    ScratchFolder folder;
    std::FILE* out = std::fopen((folder / "out").c_str(), "wb");
    const auto r = loop(in, out);
    std::fclose(out);
    std::fclose(in);
    return {as_bytes(testing::read_file(folder / "out")), r.read_ok, r.write_ok};
}

TEST(file_pumps_test, a_read_error_keeps_the_whole_blocks_and_drops_the_cut_one) {
    // 0 bytes, a block cut short, whole blocks only, and a cut block past one buffer.
    std::mt19937 gen(26);
    for (const size_t good : {size_t{0}, size_t{20}, size_t{21}, size_t{70}}) {
        SCOPED_TRACE(std::to_string(good) + " bytes before the error");
        const Bytes input = random_bytes(gen, good);
        for (const bool encrypting : {true, false}) {
            auto fast = keyed_by_seed(1, 81);
            auto slow = keyed_by_seed(1, 81);
            const PumpRun f = from_failing_input(input, [&](std::FILE* in, std::FILE* out) {
                return encrypting ? pump_encryption(*fast, in, out, 64)
                                  : pump_decryption(*fast, in, out, 64);
            });
            const PumpRun s = from_failing_input(input, [&](std::FILE* in, std::FILE* out) {
                return encrypting ? encrypt_block_by_block(*slow, in, out)
                                  : decrypt_block_by_block(*slow, in, out);
            });
            EXPECT_FALSE(f.read_ok);
            EXPECT_TRUE(f.write_ok);
            EXPECT_EQ(f.out.size(), good / 3 * 3);
            EXPECT_EQ(f.out, s.out);
            EXPECT_EQ(f.read_ok, s.read_ok);
            expect_same_vectors(*fast, *slow);
        }
    }
}

TEST(file_pumps_test, a_folder_as_input_and_a_full_device_as_output_are_reported) {
    auto C = keyed_by_seed(1, 71);
    ScratchFolder folder;
    // A folder opens for reading but every read of it fails.
    std::FILE* in = std::fopen(folder.path().c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::FILE* out = std::fopen((folder / "out").c_str(), "wb");
    PumpResult r = pump_encryption(*C, in, out);
    EXPECT_FALSE(r.read_ok);
    EXPECT_TRUE(r.write_ok);
    std::fclose(out);
    std::fclose(in);
    EXPECT_EQ(testing::read_file(folder / "out"), "");

    testing::write_file(folder / "in", std::string(5000, 'x'));
    in = std::fopen((folder / "in").c_str(), "rb");
    out = std::fopen("/dev/full", "wb");
    ASSERT_NE(out, nullptr);
    r = pump_decryption(*C, in, out);
    EXPECT_TRUE(r.read_ok);
    EXPECT_FALSE(r.write_ok);
    std::fclose(out);
    std::fclose(in);
}

TEST(file_pumps_test, a_failed_write_still_leaves_the_vectors_of_the_last_block) {
    // Larger than the stdio buffer and than the fast buffer, so the failure is found
    // part way through; both read on to the end, as with a good output.
    std::mt19937 gen(27);
    const Bytes input = random_bytes(gen, 5000);
    ScratchFolder folder;
    testing::write_file(folder / "in", as_string(input));
    for (const bool encrypting : {true, false}) {
        SCOPED_TRACE(encrypting ? "E" : "D");
        auto fast = keyed_by_seed(5, 91);
        auto slow = keyed_by_seed(5, 91);
        auto good = keyed_by_seed(5, 91);
        auto run = [&](Crypto& C, const char* output, bool table_driven) {
            std::FILE* in = std::fopen((folder / "in").c_str(), "rb");
            std::FILE* out = std::fopen(output, "wb");
            const PumpResult r = table_driven ? (encrypting ? pump_encryption(C, in, out, 1024)
                                                            : pump_decryption(C, in, out, 1024))
                                              : (encrypting ? encrypt_block_by_block(C, in, out)
                                                            : decrypt_block_by_block(C, in, out));
            const bool closed = std::fclose(out) == 0;
            std::fclose(in);
            return r.write_ok && closed;
        };
        EXPECT_FALSE(run(*fast, "/dev/full", true));
        EXPECT_FALSE(run(*slow, "/dev/full", false));
        EXPECT_TRUE(run(*good, (folder / "out").c_str(), false));
        expect_same_vectors(*fast, *good);
        expect_same_vectors(*slow, *good);
    }
}

}  // namespace
}  // namespace tembris
