// The table-driven block engines and file streams against the object's own block loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cipher/crypto.h"
#include "cipher/fast_decryption.h"
#include "cipher/fast_encryption.h"
#include "blockio/block_streams.h"
#include "blockio/block_loops.h"
#include "program_run.h"
#include "random/key_phrase_source.h"
#include "random/library_generator.h"

namespace tembris {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::ScratchFolder;

std::unique_ptr<Crypto> keyed(int groups, uint16_t seed) {
    auto C = std::make_unique<Crypto>(static_cast<int16_t>(24 * groups));
    tembris::srand(seed);
    C->generate_keys(tembris::rand);
    return C;
}

Bytes random_bytes(std::mt19937& gen, size_t count) {
    Bytes out(count);
    for (auto& b : out) {
        b = static_cast<uint8_t>(gen());
    }
    return out;
}

// One block through the object, the bytes mapped as the block files hold them:
// byte b is the low (even b) or high (odd b) byte of word b / 2.
void load(BitMatrix& V, const uint8_t* bytes, int count) {
    V.reset();
    for (int b = 0; b < count; ++b) {
        V.bm[b / 2] = static_cast<BitMatrixType>(V.bm[b / 2] | bytes[b] << (8 * (b % 2)));
    }
}

void unload(const BitMatrix& V, uint8_t* bytes, int count) {
    for (int b = 0; b < count; ++b) {
        bytes[b] = static_cast<uint8_t>(V.bm[b / 2] >> (8 * (b % 2)));
    }
}

// The straightforward file loop over bytes in memory: whole blocks, a short last block
// completed with zeros, and the final empty read clearing the reader's vector.
Bytes object_loop(Crypto& C, const Bytes& input, bool encrypting) {
    const int bytes = C.unpadded_length / 8;
    BitMatrix& in_vector = encrypting ? *C.unpadded_plain_text : *C.encrypted_text;
    const BitMatrix& out_vector = encrypting ? *C.encrypted_text : *C.decrypted_text;
    Bytes out;
    for (size_t at = 0; at < input.size(); at += bytes) {
        Bytes block(bytes, 0);
        for (size_t b = 0; b < static_cast<size_t>(bytes) && at + b < input.size(); ++b) {
            block[b] = input[at + b];
        }
        load(in_vector, block.data(), bytes);
        if (encrypting) {
            C.encrypt();
        } else {
            C.decrypt();
        }
        unload(out_vector, block.data(), bytes);
        out.insert(out.end(), block.begin(), block.end());
    }
    in_vector.reset();
    return out;
}

std::string as_string(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes as_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct StreamRun {
    Bytes out;
    bool read_ok;
    bool write_ok;
};

// Feeds `input` to a loop over two files, as the file commands open them.
template <typename Loop>
StreamRun over_files(const Bytes& input, Loop loop) {
    ScratchFolder folder;
    testing::write_file(folder / "in", as_string(input));
    std::FILE* in = std::fopen((folder / "in").c_str(), "rb");
    std::FILE* out = std::fopen((folder / "out").c_str(), "wb");
    const auto r = loop(in, out);
    std::fclose(out);
    std::fclose(in);
    return {as_bytes(testing::read_file(folder / "out")), r.read_ok, r.write_ok};
}

// The fast stream with a buffer of `buffer_bytes`.
Bytes fast_run(Crypto& C, const Bytes& input, bool encrypting,
               size_t buffer_bytes = stream_buffer_bytes) {
    return over_files(input,
                      [&](std::FILE* in, std::FILE* out) {
                          return encrypting ? fast_encrypt_stream(C, in, out, buffer_bytes)
                                            : fast_decrypt_stream(C, in, out, buffer_bytes);
                      })
        .out;
}

// The file commands' own block loop, one block read, transformed and written at a time.
Bytes block_loop_run(Crypto& C, const Bytes& input, bool encrypting) {
    return over_files(input,
                      [&](std::FILE* in, std::FILE* out) {
                          return encrypting ? encrypt_stream(C, in, out)
                                            : decrypt_stream(C, in, out);
                      })
        .out;
}

std::vector<uint16_t> words(const BitMatrix& M) { return {M.bm, M.bm + M.matrix_size}; }

// What a key file does: new words read into the existing matrix.
void read_into(BitMatrix& to, const BitMatrix& from) {
    std::copy(from.bm, from.bm + from.matrix_size, to.bm);
}

// Every matrix that a block operation writes, word for word.
void expect_same_vectors(const Crypto& got, const Crypto& want) {
    BitMatrix* Crypto::*const vectors[] = {&Crypto::unpadded_plain_text, &Crypto::plain_text,
                                           &Crypto::expanded_text,       &Crypto::encrypted_text,
                                           &Crypto::reverted_text,       &Crypto::intermediate_text,
                                           &Crypto::resultant_text,      &Crypto::X,
                                           &Crypto::X_decoded,           &Crypto::decrypted_text};
    const char* names[] = {
        "unpadded_plain_text", "plain_text",        "expanded_text",  "encrypted_text",
        "reverted_text",       "intermediate_text", "resultant_text", "X",
        "X_decoded",           "decrypted_text"};
    for (size_t i = 0; i < std::size(vectors); ++i) {
        EXPECT_EQ(words(*(got.*vectors[i])), words(*(want.*vectors[i]))) << names[i];
    }
}

// Fills the private matrices with arbitrary words, as a private-key file may hold them:
// rows of key_T_with_noise with bits on every triple, and a shuffled jumble.
void scramble_private_key(Crypto& C, uint32_t seed) {
    std::mt19937 gen(seed);
    for (BitMatrix* M : {C.key_M_inverse, C.key_T_with_noise, C.A_inverse}) {
        for (int i = 0; i < M->matrix_size; ++i) {
            M->bm[i] = static_cast<uint16_t>(gen());
        }
    }
    std::vector<uint16_t> pairs(C.key_Jumble->number_of_rows);
    for (size_t i = 0; i < pairs.size(); ++i) {
        pairs[i] = static_cast<uint16_t>(i);
    }
    std::shuffle(pairs.begin(), pairs.end(), gen);
    std::copy(pairs.begin(), pairs.end(), C.key_Jumble->bm);
}

// --- block engines --------------------------------------------------------------------

TEST(fast_engine_test, encryption_equals_encrypt_at_every_block_length) {
    std::mt19937 gen(11);
    for (int groups = 1; groups <= 5; ++groups) {
        SCOPED_TRACE("groups " + std::to_string(groups));
        auto C = keyed(groups, static_cast<uint16_t>(100 + groups));
        const int bytes = 3 * groups;
        Bytes plain(static_cast<size_t>(bytes) * 2, 0x00);
        plain.resize(static_cast<size_t>(bytes) * 4, 0xFF);  // an all-zero and an all-one
        const Bytes noise = random_bytes(gen, static_cast<size_t>(bytes) * 301);
        plain.insert(plain.end(), noise.begin(), noise.end());
        const size_t blocks = plain.size() / bytes;

        Bytes fast(plain.size());
        FastEncryptor(*C).encrypt_blocks(plain.data(), fast.data(), blocks);
        EXPECT_EQ(fast, object_loop(*C, plain, true));
    }
}

TEST(fast_engine_test, decryption_equals_decrypt_at_every_block_length) {
    std::mt19937 gen(12);
    for (int groups = 1; groups <= 5; ++groups) {
        SCOPED_TRACE("groups " + std::to_string(groups));
        auto C = keyed(groups, static_cast<uint16_t>(200 + groups));
        const int bytes = 3 * groups;
        // Ciphertexts of random blocks, then arbitrary blocks that no encryption made;
        // 303 blocks leave a remainder after the blocks decrypted side by side.
        const Bytes plain = random_bytes(gen, static_cast<size_t>(bytes) * 150);
        Bytes cipher = object_loop(*C, plain, true);
        const Bytes noise = random_bytes(gen, static_cast<size_t>(bytes) * 151);
        cipher.insert(cipher.end(), noise.begin(), noise.end());
        cipher.resize(cipher.size() + 2 * bytes, 0x00);
        const size_t blocks = cipher.size() / bytes;

        Bytes fast(cipher.size());
        FastDecryptor(*C).decrypt_blocks(cipher.data(), fast.data(), blocks);
        const Bytes slow = object_loop(*C, cipher, false);
        EXPECT_EQ(fast, slow);
        EXPECT_EQ(Bytes(fast.begin(), fast.begin() + static_cast<std::ptrdiff_t>(plain.size())),
                  plain);
    }
}

TEST(fast_engine_test, decryption_follows_any_private_key_not_only_generated_ones) {
    // Noise on earlier triples and arbitrary inverses break every shortcut that relies on
    // the structure of a generated key; the peeling must still match decrypt() exactly.
    std::mt19937 gen(13);
    for (int groups = 1; groups <= 5; ++groups) {
        SCOPED_TRACE("groups " + std::to_string(groups));
        Crypto C(static_cast<int16_t>(24 * groups));
        scramble_private_key(C, static_cast<uint32_t>(groups));
        const Bytes cipher = random_bytes(gen, static_cast<size_t>(3 * groups) * 257);
        Bytes fast(cipher.size());
        FastDecryptor(C).decrypt_blocks(cipher.data(), fast.data(), 257);
        EXPECT_EQ(fast, object_loop(C, cipher, false));
    }
}

TEST(fast_engine_test, blocks_may_be_transformed_in_place) {
    auto C = keyed(5, 7);
    std::mt19937 gen(14);
    const Bytes plain = random_bytes(gen, 15 * 9);
    Bytes buffer = plain;
    FastEncryptor(*C).encrypt_blocks(buffer.data(), buffer.data(), 9);
    EXPECT_EQ(buffer, object_loop(*C, plain, true));
    FastDecryptor(*C).decrypt_blocks(buffer.data(), buffer.data(), 9);
    EXPECT_EQ(buffer, plain);
}

TEST(fast_engine_test, only_the_dialogue_block_lengths_are_served) {
    for (const int L : {24, 48, 72, 96, 120}) {
        Crypto C(static_cast<int16_t>(L));
        EXPECT_TRUE(FastEncryptor::supports(C)) << L;
        EXPECT_TRUE(FastDecryptor::supports(C)) << L;
    }
    for (const int L : {8, 16, 40, 144}) {
        Crypto C(static_cast<int16_t>(L));
        EXPECT_FALSE(FastEncryptor::supports(C)) << L;
        EXPECT_FALSE(FastDecryptor::supports(C)) << L;
    }
}

// --- file streams against the file commands' block loop -------------------------------

// File lengths around whole blocks and around the buffer: 4 blocks of 15 bytes fill a
// 64-byte buffer, so 60 and 61 bytes end exactly at and just past one buffer.
TEST(fast_stream_test, files_of_any_length_match_the_block_loop) {
    std::mt19937 gen(21);
    const size_t lengths[] = {0, 1, 2, 3, 4, 7, 14, 15, 16, 59, 60, 61, 119, 120, 121, 1000};
    for (int groups = 1; groups <= 5; ++groups) {
        auto fast = keyed(groups, static_cast<uint16_t>(300 + groups));
        auto slow = keyed(groups, static_cast<uint16_t>(300 + groups));
        for (const size_t length : lengths) {
            SCOPED_TRACE("groups " + std::to_string(groups) + ", " + std::to_string(length) +
                         " bytes");
            const Bytes plain = random_bytes(gen, length);
            const Bytes cipher = fast_run(*fast, plain, true, 64);
            EXPECT_EQ(cipher, block_loop_run(*slow, plain, true));
            expect_same_vectors(*fast, *slow);

            // The ciphertext cut short, so that decryption completes a block too.
            Bytes cut = cipher;
            if (!cut.empty()) {
                cut.pop_back();
            }
            EXPECT_EQ(fast_run(*fast, cut, false, 64), block_loop_run(*slow, cut, false));
            expect_same_vectors(*fast, *slow);
        }
    }
}

TEST(fast_stream_test, default_buffer_matches_the_block_loop_across_its_boundary) {
    std::mt19937 gen(22);
    auto fast = keyed(5, 31);
    auto slow = keyed(5, 31);
    const size_t capacity = stream_buffer_bytes / 15 * 15;
    const Bytes plain = random_bytes(gen, capacity + 7);
    const Bytes cipher = fast_run(*fast, plain, true);
    ASSERT_EQ(cipher.size(), capacity + 15);
    EXPECT_EQ(cipher, block_loop_run(*slow, plain, true));
    expect_same_vectors(*fast, *slow);

    // Every block decrypts to itself, so the padded plaintext is what the block loop
    // would write; the vectors depend on the last block only.
    const Bytes back = fast_run(*fast, cipher, false);
    Bytes padded = plain;
    padded.resize(capacity + 15, 0);
    EXPECT_EQ(back, padded);
    block_loop_run(*slow, Bytes(cipher.end() - 15, cipher.end()), false);
    expect_same_vectors(*fast, *slow);
}

TEST(fast_stream_test, an_empty_file_only_clears_the_reader_vector) {
    auto fast = keyed(2, 41);
    auto slow = keyed(2, 41);
    std::mt19937 gen(23);
    const Bytes earlier = random_bytes(gen, 12);
    object_loop(*fast, earlier, true);
    object_loop(*slow, earlier, true);
    object_loop(*fast, earlier, false);
    object_loop(*slow, earlier, false);
    for (Crypto* C : {fast.get(), slow.get()}) {
        C->unpadded_plain_text->bm[0] = 0x1234;  // as if a block were still in place
        C->encrypted_text->bm[0] = 0x4321;
    }
    EXPECT_TRUE(fast_run(*fast, {}, true, 64).empty());
    EXPECT_TRUE(block_loop_run(*slow, {}, true).empty());
    expect_same_vectors(*fast, *slow);
    EXPECT_TRUE(fast_run(*fast, {}, false, 64).empty());
    EXPECT_TRUE(block_loop_run(*slow, {}, false).empty());
    expect_same_vectors(*fast, *slow);
}

TEST(fast_stream_test, tables_follow_a_key_loaded_between_two_commands) {
    // The first command builds tables from one key set; the key files then replace the
    // matrices in place, and the next command must use what they hold.
    std::mt19937 gen(24);
    auto C = keyed(3, 51);
    auto other = keyed(3, 52);
    const Bytes plain = random_bytes(gen, 100);
    const Bytes first = fast_run(*C, plain, true, 64);
    EXPECT_EQ(first, block_loop_run(*keyed(3, 51), plain, true));

    read_into(*C->public_key_K, *other->public_key_K);
    const Bytes second = fast_run(*C, plain, true, 64);
    EXPECT_EQ(second, block_loop_run(*other, plain, true));
    EXPECT_NE(second, first);

    // The private key under the same rule: decrypting with C's own private key still
    // gives C's plaintext, and after the other private matrices are read in, theirs.
    Bytes padded = plain;
    padded.resize(108, 0);
    EXPECT_EQ(fast_run(*C, first, false, 64), padded);
    for (BitMatrix* Crypto::*m : {&Crypto::key_M_inverse, &Crypto::key_T_with_noise,
                                  &Crypto::A_inverse, &Crypto::key_Jumble}) {
        read_into(*((*C).*m), *((*other).*m));
    }
    EXPECT_EQ(fast_run(*C, second, false, 64), padded);
}

TEST(fast_stream_test, block_lengths_without_tables_go_through_the_object) {
    std::mt19937 gen(25);
    auto fast = keyed(6, 61);
    auto slow = keyed(6, 61);
    const Bytes plain = random_bytes(gen, 50);
    const Bytes cipher = fast_run(*fast, plain, true, 64);
    EXPECT_EQ(cipher, block_loop_run(*slow, plain, true));
    EXPECT_EQ(fast_run(*fast, cipher, false, 64), block_loop_run(*slow, cipher, false));
    expect_same_vectors(*fast, *slow);
}

TEST(fast_stream_test, known_answers_from_the_sample_file) {
    const Bytes sample = as_bytes(testing::read_file(testing::test_data("vectors/sample.plain")));
    ASSERT_EQ(sample.size(), 100u);
    for (int groups = 1; groups <= 5; ++groups) {
        const std::string g = std::string("vectors/g").append(std::to_string(groups));
        SCOPED_TRACE(g);
        std::string phrase = testing::read_file(testing::test_data(g + ".phrase"));
        phrase.pop_back();  // the line feed
        Crypto C(static_cast<int16_t>(24 * groups));
        new_randomize(phrase.c_str());
        C.GENERATE();
        const Bytes cipher = fast_run(C, sample, true);
        EXPECT_EQ(as_string(cipher), testing::read_file(testing::test_data(g + ".cipher")));
        const Bytes back = fast_run(C, cipher, false);
        EXPECT_EQ(as_string(back), testing::read_file(testing::test_data(g + ".decrypted")));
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
StreamRun from_failing_input(const Bytes& good, Loop loop) {
    FailingInput source{good};
    std::FILE* in = fopencookie(&source, "rb", {failing_read, nullptr, nullptr, nullptr});
    ScratchFolder folder;
    std::FILE* out = std::fopen((folder / "out").c_str(), "wb");
    const auto r = loop(in, out);
    std::fclose(out);
    std::fclose(in);
    return {as_bytes(testing::read_file(folder / "out")), r.read_ok, r.write_ok};
}

TEST(fast_stream_test, a_read_error_keeps_the_whole_blocks_and_drops_the_cut_one) {
    // 0 bytes, a block cut short, whole blocks only, and a cut block past one buffer.
    std::mt19937 gen(26);
    for (const size_t good : {size_t{0}, size_t{20}, size_t{21}, size_t{70}}) {
        SCOPED_TRACE(std::to_string(good) + " bytes before the error");
        const Bytes input = random_bytes(gen, good);
        for (const bool encrypting : {true, false}) {
            auto fast = keyed(1, 81);
            auto slow = keyed(1, 81);
            const StreamRun f = from_failing_input(input, [&](std::FILE* in, std::FILE* out) {
                return encrypting ? fast_encrypt_stream(*fast, in, out, 64)
                                  : fast_decrypt_stream(*fast, in, out, 64);
            });
            const StreamRun s = from_failing_input(input, [&](std::FILE* in, std::FILE* out) {
                return encrypting ? encrypt_stream(*slow, in, out) : decrypt_stream(*slow, in, out);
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

TEST(fast_stream_test, a_folder_as_input_and_a_full_device_as_output_are_reported) {
    auto C = keyed(1, 71);
    ScratchFolder folder;
    // A folder opens for reading but every read of it fails.
    std::FILE* in = std::fopen(folder.path().c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::FILE* out = std::fopen((folder / "out").c_str(), "wb");
    StreamResult r = fast_encrypt_stream(*C, in, out);
    EXPECT_FALSE(r.read_ok);
    EXPECT_TRUE(r.write_ok);
    std::fclose(out);
    std::fclose(in);
    EXPECT_EQ(testing::read_file(folder / "out"), "");

    testing::write_file(folder / "in", std::string(5000, 'x'));
    in = std::fopen((folder / "in").c_str(), "rb");
    out = std::fopen("/dev/full", "wb");
    ASSERT_NE(out, nullptr);
    r = fast_decrypt_stream(*C, in, out);
    EXPECT_TRUE(r.read_ok);
    EXPECT_FALSE(r.write_ok);
    std::fclose(out);
    std::fclose(in);
}

TEST(fast_stream_test, a_failed_write_still_leaves_the_vectors_of_the_last_block) {
    // Larger than the stdio buffer and than the fast buffer, so the failure is found
    // part way through; both loops read on to the end, as with a good output.
    std::mt19937 gen(27);
    const Bytes input = random_bytes(gen, 5000);
    ScratchFolder folder;
    testing::write_file(folder / "in", as_string(input));
    for (const bool encrypting : {true, false}) {
        SCOPED_TRACE(encrypting ? "E" : "D");
        auto fast = keyed(5, 91);
        auto slow = keyed(5, 91);
        auto good = keyed(5, 91);
        auto run = [&](Crypto& C, const char* output, bool table_driven) {
            std::FILE* in = std::fopen((folder / "in").c_str(), "rb");
            std::FILE* out = std::fopen(output, "wb");
            const StreamResult r =
                table_driven ? (encrypting ? fast_encrypt_stream(C, in, out, 1024)
                                           : fast_decrypt_stream(C, in, out, 1024))
                             : (encrypting ? encrypt_stream(C, in, out) : decrypt_stream(C, in, out));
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
