// Block encryption and decryption: known ciphertexts, round trips, expansion and peeling.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cipher/crypto.h"
#include "cipher_fixtures.h"
#include "program_run.h"
#include "random/key_phrase_source.h"
#include "random/library_generator.h"

namespace tembris {
namespace {

using testing::blocks_of;
using testing::g_file;
using testing::pack_block;
using testing::phrase_of;
using testing::read_file;
using testing::test_data;
using testing::unpack_block;
using testing::words_of;

const int16_t block_lengths[] = {24, 48, 72, 96, 120};

void keys_from_library(Crypto& c, uint16_t seed) {
    srand(seed);
    c.generate_keys(rand);
}

// One block through the object's public entry points: the block in, the ciphertext out.
std::vector<uint16_t> encrypt_block(Crypto& c, const BitMatrix& block) {
    c.set_plain_text(block);
    c.encrypt();
    BitMatrix out(1, c.unpadded_length);
    c.get_encrypted_text(out);
    return words_of(out);
}

std::vector<uint16_t> decrypt_block(Crypto& c, const std::vector<uint16_t>& cipher_words) {
    BitMatrix in(1, c.unpadded_length);
    for (size_t i = 0; i < cipher_words.size(); ++i) {
        in.bm[i] = cipher_words[i];
    }
    c.set_encrypted_text(in);
    c.decrypt();
    BitMatrix out(1, c.unpadded_length);
    c.get_decrypted_text(out);
    return words_of(out);
}

// Bits 0 ... L - 1 of a 1 x L vector from a generator of bits.
template <typename Bit>
void fill_bits(BitMatrix& v, Bit bit) {
    v.reset();
    for (int16_t i = 0; i < v.number_of_columns; ++i) {
        if (bit(i)) {
            v.set_matrix_bit(0, i);
        }
    }
}

// The rows of K selected by offset o_p in each group p, XORed, as the ciphertext words.
std::vector<uint16_t> xor_of_selected_rows(const BitMatrix& K, const std::vector<int>& offsets) {
    std::vector<uint16_t> sum(static_cast<size_t>(K.row_width), 0);
    for (size_t p = 0; p < offsets.size(); ++p) {
        const int row = 4 * static_cast<int>(p) + offsets[p];
        for (int j = 0; j < K.row_width; ++j) {
            sum[static_cast<size_t>(j)] ^= K.bm[row * K.row_width + j];
        }
    }
    return sum;
}

// ---- known answers

TEST(block_cipher_test, sample_encrypts_to_the_known_ciphertext_of_every_group_count) {
    const std::string plain = read_file(test_data("vectors/sample.plain"));
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("group count " + std::to_string(n));
        Crypto c(static_cast<int16_t>(24 * n));
        new_randomize(phrase_of(n).c_str());
        c.GENERATE();
        const int block_bytes = 3 * n;

        std::string cipher;
        BitMatrix block(1, c.unpadded_length);
        for (const std::string& bytes : blocks_of(plain, block_bytes)) {
            pack_block(block, bytes);
            c.set_plain_text(block);
            c.encrypt();
            cipher += unpack_block(*c.encrypted_text, block_bytes);
        }
        EXPECT_EQ(cipher, g_file(n, "cipher"));

        std::string decrypted;
        for (const std::string& bytes : blocks_of(g_file(n, "cipher"), block_bytes)) {
            pack_block(block, bytes);
            c.set_encrypted_text(block);
            c.decrypt();
            decrypted += unpack_block(*c.decrypted_text, block_bytes);
        }
        EXPECT_EQ(decrypted, g_file(n, "decrypted"));
    }
}

// ---- round trips

TEST(block_cipher_test, decrypt_returns_every_encrypted_block_at_every_length) {
    std::mt19937 bits(2024);
    for (const int16_t L : block_lengths) {
        SCOPED_TRACE("L = " + std::to_string(L));
        Crypto c(L);
        keys_from_library(c, static_cast<uint16_t>(L + 1));
        BitMatrix block(1, L);
        std::vector<std::vector<uint16_t>> blocks;
        fill_bits(block, [](int) { return false; });
        blocks.push_back(words_of(block));
        fill_bits(block, [](int) { return true; });
        blocks.push_back(words_of(block));
        for (int i = 0; i < 40; ++i) {
            fill_bits(block, [&](int) { return (bits() & 1) != 0; });
            blocks.push_back(words_of(block));
        }
        for (const std::vector<uint16_t>& words : blocks) {
            for (size_t i = 0; i < words.size(); ++i) {
                block.bm[i] = words[i];
            }
            const std::vector<uint16_t> cipher = encrypt_block(c, block);
            ASSERT_EQ(decrypt_block(c, cipher), words);
        }
    }
}

TEST(block_cipher_test, round_trip_holds_for_keys_from_a_phrase) {
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("group count " + std::to_string(n));
        Crypto c(static_cast<int16_t>(24 * n));
        new_randomize(phrase_of(n).c_str());
        c.GENERATE();
        BitMatrix block(1, c.unpadded_length);
        for (int pattern = 0; pattern < 24 * n; ++pattern) {
            // A single set bit at every position.
            fill_bits(block, [&](int i) { return i == pattern; });
            ASSERT_EQ(decrypt_block(c, encrypt_block(c, block)), words_of(block)) << pattern;
        }
    }
}

// ---- expansion

TEST(block_cipher_test, expansion_sets_one_row_per_group_by_the_pair_mapping) {
    struct Case {
        const char* name;
        bool (*bit)(int);
        int (*offset_of_pair)(int);
    };
    const Case cases[] = {
        {"all zero", [](int) { return false; }, [](int) { return 0; }},
        {"all one", [](int) { return true; }, [](int) { return 3; }},
        // Only bit 1: pair 0 is (0, 1), every other pair (0, 0).
        {"bit 1", [](int i) { return i == 1; }, [](int p) { return p == 0 ? 2 : 0; }},
        {"bit 0", [](int i) { return i == 0; }, [](int p) { return p == 0 ? 1 : 0; }},
        // Pairs cycle through (0,0), (1,0), (0,1), (1,1).
        {"cycle", [](int i) { return i % 2 == 0 ? (i / 2) % 4 % 2 == 1 : (i / 2) % 4 >= 2; },
         [](int p) { return p % 4; }},
    };
    for (const int16_t L : {24, 120}) {
        Crypto c(L);
        keys_from_library(c, 3);
        BitMatrix block(1, L), expected(1, static_cast<int16_t>(2 * L));
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + ", L = " + std::to_string(L));
            fill_bits(block, k.bit);
            const std::vector<uint16_t> cipher = encrypt_block(c, block);
            std::vector<int> offsets;
            expected.reset();
            for (int p = 0; p < L / 2; ++p) {
                offsets.push_back(k.offset_of_pair(p));
                expected.set_matrix_bit(0, static_cast<int16_t>(4 * p + offsets.back()));
            }
            EXPECT_EQ(words_of(*c.expanded_text), words_of(expected));
            EXPECT_EQ(cipher, xor_of_selected_rows(*c.public_key_K, offsets));
        }
    }
}

TEST(block_cipher_test, blocks_differing_in_one_pair_differ_by_two_rows_of_its_group) {
    Crypto c(48);
    keys_from_library(c, 11);
    BitMatrix block(1, 48);
    fill_bits(block, [](int i) { return i % 3 == 0; });
    const std::vector<uint16_t> first = encrypt_block(c, block);
    // Pair 5 is bits 10 and 11: (0, 0) becomes (1, 1), offset 0 becomes offset 3.
    ASSERT_EQ(c.expanded_text->test_bit_set(0, 20), 1);
    block.set_matrix_bit(0, 10);
    block.set_matrix_bit(0, 11);
    const std::vector<uint16_t> second = encrypt_block(c, block);
    const BitMatrix& K = *c.public_key_K;
    for (int j = 0; j < K.row_width; ++j) {
        EXPECT_EQ(first[static_cast<size_t>(j)] ^ second[static_cast<size_t>(j)],
                  K.bm[20 * K.row_width + j] ^ K.bm[23 * K.row_width + j]);
    }
}

TEST(block_cipher_test, encryption_reads_only_the_public_key_and_repeats_exactly) {
    Crypto owner(72);
    keys_from_library(owner, 8);
    Crypto holder(72);  // public key only, every private matrix zero
    for (int16_t i = 0; i < owner.public_key_K->matrix_size; ++i) {
        holder.public_key_K->bm[i] = owner.public_key_K->bm[i];
    }
    std::mt19937 bits(5);
    BitMatrix block(1, 72);
    fill_bits(block, [&](int) { return (bits() & 1) != 0; });
    const std::vector<uint16_t> cipher = encrypt_block(owner, block);
    EXPECT_EQ(encrypt_block(holder, block), cipher);
    owner.encrypt();
    EXPECT_EQ(words_of(*owner.encrypted_text), cipher);
    EXPECT_EQ(words_of(*owner.unpadded_plain_text), words_of(block));
}

// ---- peeling

// Decodes the triples of reverted_text by the decoding table, visiting them in `order`
// and XORing each decoded row of key_T_with_noise out when `peel` is set. Returns the
// offset decoded for each triple.
std::vector<int> decode_triples(const Crypto& c, const std::vector<int>& order, bool peel) {
    const int a = c.padded_length / 3;
    BitMatrix work(1, c.padded_length);
    for (int16_t i = 0; i < work.matrix_size; ++i) {
        work.bm[i] = c.reverted_text->bm[i];
    }
    std::vector<int> offsets(static_cast<size_t>(a), -1);
    const BitMatrix& T = *c.key_T_with_noise;
    for (const int n : order) {
        const int u = work.test_bit_set(0, static_cast<int16_t>(n));
        const int v = work.test_bit_set(0, static_cast<int16_t>(a + n));
        const int w = work.test_bit_set(0, static_cast<int16_t>(2 * a + n));
        const int offset = (v == w && u != v)   ? 0
                           : (u == w && v != u) ? 1
                           : (u == v && w != u) ? 2
                                                : 3;
        offsets[static_cast<size_t>(n)] = offset;
        if (peel) {
            for (int j = 0; j < work.row_width; ++j) {
                work.bm[j] ^= T.bm[(4 * n + offset) * T.row_width + j];
            }
        }
    }
    return offsets;
}

// The offsets that resultant_text holds for pairs 0 ... a - 1.
std::vector<int> resultant_offsets(const Crypto& c) {
    std::vector<int> offsets;
    for (int n = 0; n < c.padded_length / 3; ++n) {
        offsets.push_back(c.resultant_text->test_bit_set(0, static_cast<int16_t>(2 * n)) +
                          2 * c.resultant_text->test_bit_set(0, static_cast<int16_t>(2 * n + 1)));
    }
    return offsets;
}

TEST(block_cipher_test, triples_decode_only_when_peeled_in_increasing_order) {
    for (const int16_t L : block_lengths) {
        SCOPED_TRACE("L = " + std::to_string(L));
        Crypto c(L);
        keys_from_library(c, static_cast<uint16_t>(L * 7));
        const int a = L / 3;
        std::vector<int> increasing, decreasing;
        for (int n = 0; n < a; ++n) {
            increasing.push_back(n);
            decreasing.insert(decreasing.begin(), n);
        }
        std::mt19937 bits(static_cast<unsigned>(L));
        BitMatrix block(1, L);
        int unpeeled_wrong = 0, reversed_wrong = 0;
        for (int i = 0; i < 20; ++i) {
            fill_bits(block, [&](int) { return (bits() & 1) != 0; });
            decrypt_block(c, encrypt_block(c, block));
            const std::vector<int> decoded = resultant_offsets(c);
            ASSERT_EQ(decode_triples(c, increasing, true), decoded);
            unpeeled_wrong += decode_triples(c, increasing, false) != decoded;
            reversed_wrong += decode_triples(c, decreasing, true) != decoded;
        }
        // The noise of B reaches later triples for practically every key set.
        EXPECT_GT(unpeeled_wrong, 0);
        EXPECT_GT(reversed_wrong, 0);
    }
}

TEST(block_cipher_test, after_peeling_every_triple_holds_its_inner_bit_three_times) {
    for (const int16_t L : block_lengths) {
        SCOPED_TRACE("L = " + std::to_string(L));
        Crypto c(L);
        keys_from_library(c, 21);
        std::mt19937 bits(9);
        BitMatrix block(1, L);
        fill_bits(block, [&](int) { return (bits() & 1) != 0; });
        decrypt_block(c, encrypt_block(c, block));
        const int a = L / 3;
        for (int n = 0; n < a; ++n) {
            const int x = c.X->test_bit_set(0, static_cast<int16_t>(n));
            EXPECT_EQ(c.intermediate_text->test_bit_set(0, static_cast<int16_t>(n)), x);
            EXPECT_EQ(c.intermediate_text->test_bit_set(0, static_cast<int16_t>(a + n)), x);
            EXPECT_EQ(c.intermediate_text->test_bit_set(0, static_cast<int16_t>(2 * a + n)), x);
            // The inner solution fills the last a bits of resultant_text, in order.
            EXPECT_EQ(c.resultant_text->test_bit_set(0, static_cast<int16_t>(2 * a + n)),
                      c.X_decoded->test_bit_set(0, static_cast<int16_t>(n)));
        }
    }
}

TEST(block_cipher_test, decryption_uses_no_public_key_and_keeps_the_ciphertext) {
    Crypto c(96);
    keys_from_library(c, 31);
    BitMatrix block(1, 96);
    fill_bits(block, [](int i) { return i % 5 == 1; });
    const std::vector<uint16_t> cipher = encrypt_block(c, block);
    c.public_key_K->reset();
    c.key_T_replaced->reset();
    c.key_T_to_be_jumbled->reset();
    EXPECT_EQ(decrypt_block(c, cipher), words_of(block));
    EXPECT_EQ(words_of(*c.encrypted_text), cipher);
}

TEST(block_cipher_test, all_zero_ciphertext_decodes_offset_three_first) {
    Crypto c(24);
    keys_from_library(c, 41);
    const std::vector<uint16_t> zero(2, 0);
    decrypt_block(c, zero);
    EXPECT_EQ(c.X->test_bit_set(0, 0), 1);
    EXPECT_EQ(c.resultant_text->test_bit_set(0, 0), 1);
    EXPECT_EQ(c.resultant_text->test_bit_set(0, 1), 1);
    // Peeling goes on from row 3 of key_T_with_noise; a decoder that peels in the same
    // order decodes the same pairs.
    EXPECT_EQ(decode_triples(c, {0, 1, 2, 3, 4, 5, 6, 7}, true), resultant_offsets(c));
}

TEST(block_cipher_test, identity_jumble_leaves_the_pairs_in_row_group_order) {
    Crypto c(48);
    keys_from_library(c, 51);
    for (int16_t i = 0; i < c.key_Jumble->number_of_rows; ++i) {
        c.key_Jumble->bm[i] = static_cast<uint16_t>(i);
    }
    std::mt19937 bits(13);
    BitMatrix cipher(1, 48);
    fill_bits(cipher, [&](int) { return (bits() & 1) != 0; });
    decrypt_block(c, words_of(cipher));
    EXPECT_EQ(words_of(*c.decrypted_text), words_of(*c.resultant_text));
    EXPECT_NE(words_of(*c.decrypted_text), std::vector<uint16_t>(3, 0));
}

}  // namespace
}  // namespace tembris
