// The table-driven block engines against the object's own block operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "block_runs.h"
#include "cipher/crypto.h"
#include "engine/fast_decryption.h"
#include "engine/fast_encryption.h"
#include "known_key_sets.h"

namespace tembris {
namespace {

using testing::block_by_block_run;
using testing::Bytes;
using testing::keyed_by_seed;
using testing::random_bytes;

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

TEST(fast_engine_test, encryption_equals_encrypt_at_every_block_length) {
    std::mt19937 gen(11);
    for (int groups = 1; groups <= 5; ++groups) {
        SCOPED_TRACE("groups " + std::to_string(groups));
        auto C = keyed_by_seed(groups, static_cast<uint16_t>(100 + groups));
        const int bytes = 3 * groups;
        Bytes plain(static_cast<size_t>(bytes) * 2, 0x00);
        plain.resize(static_cast<size_t>(bytes) * 4, 0xFF);  // an all-zero and an all-one
        const Bytes noise = random_bytes(gen, static_cast<size_t>(bytes) * 301);
        plain.insert(plain.end(), noise.begin(), noise.end());
        const size_t blocks = plain.size() / bytes;

        Bytes fast(plain.size());
        FastEncryptor(*C).encrypt_blocks(plain.data(), fast.data(), blocks);
        EXPECT_EQ(fast, block_by_block_run(*C, plain, true));
    }
}

TEST(fast_engine_test, decryption_equals_decrypt_at_every_block_length) {
    std::mt19937 gen(12);
    for (int groups = 1; groups <= 5; ++groups) {
        SCOPED_TRACE("groups " + std::to_string(groups));
        auto C = keyed_by_seed(groups, static_cast<uint16_t>(200 + groups));
        const int bytes = 3 * groups;
        // Ciphertexts of random blocks, then arbitrary blocks that no encryption made;
        // 303 blocks leave a remainder after the blocks decrypted side by side.
        const Bytes plain = random_bytes(gen, static_cast<size_t>(bytes) * 150);
        Bytes cipher = block_by_block_run(*C, plain, true);
        const Bytes noise = random_bytes(gen, static_cast<size_t>(bytes) * 151);
        cipher.insert(cipher.end(), noise.begin(), noise.end());
        cipher.resize(cipher.size() + 2 * bytes, 0x00);
        const size_t blocks = cipher.size() / bytes;

        Bytes fast(cipher.size());
        FastDecryptor(*C).decrypt_blocks(cipher.data(), fast.data(), blocks);
        const Bytes slow = block_by_block_run(*C, cipher, false);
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
        EXPECT_EQ(fast, block_by_block_run(C, cipher, false));
    }
}

TEST(fast_engine_test, blocks_may_be_transformed_in_place) {
    auto C = keyed_by_seed(5, 7);
    std::mt19937 gen(14);
    const Bytes plain = random_bytes(gen, 15 * 9);
    Bytes buffer = plain;
    FastEncryptor(*C).encrypt_blocks(buffer.data(), buffer.data(), 9);
    EXPECT_EQ(buffer, block_by_block_run(*C, plain, true));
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

}  // namespace
}  // namespace tembris
