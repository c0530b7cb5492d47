// The chain of picks from a public key alone: the known answers given back, random key
// sets at every count, and keys without the structure refused.
#include "cryptanalysis/peeling_chain.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cipher_fixtures.h"
#include "known_key_sets.h"

namespace tembris {
namespace {

using testing::blocks_of;
using testing::g_file;
using testing::pack_block;
using testing::read_matrix_records;
using testing::unpack_block;

// The public key of known-answer set gG, from its file alone.
std::unique_ptr<BitMatrix> public_key_of_vector(int groups) {
    const std::vector<testing::MatrixRecord> records = read_matrix_records(g_file(groups, "pub"));
    EXPECT_EQ(records.size(), 1u);
    const testing::MatrixRecord& r = records.at(0);
    auto K = std::make_unique<BitMatrix>(r.rows, r.columns);
    EXPECT_EQ(r.words.size(), static_cast<size_t>(K->matrix_size));
    std::copy(r.words.begin(), r.words.end(), K->bm);
    return K;
}

std::string recovered(const PeelingChain& chain, const std::string& block) {
    const int L = chain.length();
    BitMatrix c(1, static_cast<int16_t>(L)), p(1, static_cast<int16_t>(L));
    pack_block(c, block);
    chain.recover_block(c.bm, p.bm);
    return unpack_block(p, L / 8);
}

TEST(peeling_chain_test, every_known_ciphertext_comes_back_from_the_public_key_alone) {
    for (int g = 1; g <= 5; ++g) {
        const std::unique_ptr<BitMatrix> K = public_key_of_vector(g);
        const std::optional<PeelingChain> chain = PeelingChain::find(*K);
        ASSERT_TRUE(chain) << g;
        std::string plain;
        for (const std::string& block : blocks_of(g_file(g, "cipher"), 3 * g)) {
            plain += recovered(*chain, block);
        }
        EXPECT_EQ(plain, g_file(g, "decrypted")) << g;
    }
}

// Blocks encrypted with the key set's public key, by the engine, come back from the chain.
void expect_random_blocks_back(Crypto& C, const PeelingChain& chain, unsigned seed) {
    const int L = C.unpadded_length;
    std::mt19937 random(seed);
    BitMatrix block(1, static_cast<int16_t>(L)), cipher(1, static_cast<int16_t>(L));
    BitMatrix back(1, static_cast<int16_t>(L));
    std::vector<int16_t> offsets;
    for (int n = 0; n < 40; ++n) {
        for (int16_t w = 0; w < block.row_width; ++w) {
            block.bm[w] = static_cast<BitMatrixType>(random());
        }
        if (L % 16 != 0) {
            block.bm[block.row_width - 1] &= static_cast<BitMatrixType>((1u << (L % 16)) - 1);
        }
        if (n == 0 || n == 1) {  // all zero and all one
            for (int16_t w = 0; w < block.row_width; ++w) {
                block.bm[w] = n == 0 ? 0 : 0xFFFF;
            }
            if (n == 1 && L % 16 != 0) {
                block.bm[block.row_width - 1] = static_cast<BitMatrixType>((1u << (L % 16)) - 1);
            }
        }
        C.set_plain_text(block);
        C.encrypt();
        C.get_encrypted_text(cipher);
        chain.recover_block(cipher.bm, back.bm, &offsets);
        ASSERT_EQ(testing::words_of(back), testing::words_of(block)) << L << " " << n;
        // Step s reads the pair of the group peeled s-th: its offset is first + 2 * second.
        ASSERT_EQ(offsets.size(), static_cast<size_t>(chain.groups()));
        for (int16_t s = 0; s < chain.groups(); ++s) {
            const auto i = static_cast<int16_t>(2 * chain.peeled_group(s));
            const int offset =
                block.test_bit_set(0, i) + 2 * block.test_bit_set(0, static_cast<int16_t>(i + 1));
            ASSERT_EQ(offsets[static_cast<size_t>(s)], offset) << L << " " << n << " " << s;
        }
    }
}

TEST(peeling_chain_test, random_key_sets_at_every_count_give_back_random_blocks) {
    struct Case {
        int groups;
        const char* phrase;
    };
    const Case cases[] = {
        {1, "a"},
        {1, "the quick brown fox"},
        {2, "Zebra 42"},
        {2, "\xff\xfe high bytes"},
        {3, "three groups of bits"},
        {3, "x"},
        {4, "four by twenty-four"},
        {4, "  spaces  "},
        {5, "my own phrase"},
        {5, "the longest block of all"},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<Crypto> C = testing::keyed(c.groups, c.phrase);
        const std::optional<PeelingChain> chain = PeelingChain::find(*C->public_key_K);
        ASSERT_TRUE(chain) << c.groups << " " << c.phrase;
        expect_random_blocks_back(*C, *chain, static_cast<unsigned>(c.groups));
    }
    // Key sets from the library generator: many more keys than phrases one can list.
    for (int g = 1; g <= 5; ++g) {
        for (uint16_t seed = 1; seed <= 20; ++seed) {
            const std::unique_ptr<Crypto> C = testing::keyed_by_seed(g, seed);
            const std::optional<PeelingChain> chain = PeelingChain::find(*C->public_key_K);
            ASSERT_TRUE(chain) << g << " " << seed;
            expect_random_blocks_back(*C, *chain, seed);
        }
    }
}

TEST(peeling_chain_test, the_chain_peels_like_the_private_key_and_spans_the_space) {
    const std::unique_ptr<Crypto> C = testing::keyed_from_vector(3);
    const std::optional<PeelingChain> chain = PeelingChain::find(*C->public_key_K);
    ASSERT_TRUE(chain);
    const int G = chain->groups();
    // Every group is picked once; two dimensions a pick; rows_cancel holds for every
    // group that comes from A_expanded (key_Jumble names it: row group a + q).
    std::vector<int> seen(static_cast<size_t>(G), 0);
    const int a = C->padded_length / 3;
    for (int16_t k = 0; k < G; ++k) {
        ++seen[static_cast<size_t>(chain->picked_group(k))];
        EXPECT_EQ(chain->span_before(k).dimension(), 2 * k);
    }
    EXPECT_EQ(seen, std::vector<int>(static_cast<size_t>(G), 1));
    for (int16_t i = 0; i < G; ++i) {
        if (C->key_Jumble->bm[i] >= a) {
            EXPECT_TRUE(chain->rows_cancel(i)) << i;
        }
    }
    // The coordinates' staircase: the differences of the group peeled s-th are zero on
    // columns before 2s and read their own pair value on columns 2s and 2s + 1.
    std::vector<BitMatrixType> y(static_cast<size_t>(chain->row_width()));
    for (int16_t s = 0; s < G; ++s) {
        for (int16_t o = 1; o < 4; ++o) {
            chain->coordinates_of(chain->difference(chain->peeled_group(s), o), y.data());
            for (int c = 0; c < 2 * s; ++c) {
                ASSERT_EQ((y[static_cast<size_t>(c / 16)] >> (c % 16)) & 1u, 0u) << s << " " << o;
            }
            const int pair = ((y[static_cast<size_t>(s / 8)] >> (2 * s % 16)) & 3u);
            EXPECT_EQ(pair, o) << s;
        }
    }
}

TEST(peeling_chain_test, keys_without_the_structure_are_refused) {
    // A zero key: no group has nonzero differences.
    BitMatrix zero(48, 24);
    EXPECT_FALSE(PeelingChain::find(zero));
    // Shapes that no key set has.
    BitMatrix narrow(48, 23), short_key(44, 24);
    EXPECT_FALSE(PeelingChain::find(narrow));
    EXPECT_FALSE(PeelingChain::find(short_key));
    // A real key whose rows were mixed across groups: some pick finds no group.
    const std::unique_ptr<Crypto> C = testing::keyed_from_vector(2);
    BitMatrix& K = *C->public_key_K;
    for (int16_t r = 1; r < K.number_of_rows; r = static_cast<int16_t>(r + 4)) {
        K.xor_row(r, static_cast<int16_t>((r + 5) % K.number_of_rows));
    }
    EXPECT_FALSE(PeelingChain::find(K));
    // A group whose four rows are all equal has no differences at all.
    const std::unique_ptr<Crypto> D = testing::keyed_from_vector(1);
    for (int16_t o = 1; o < 4; ++o) {
        for (int16_t w = 0; w < D->public_key_K->row_width; ++w) {
            D->public_key_K->bm[(4 * 5 + o) * D->public_key_K->row_width + w] =
                D->public_key_K->bm[4 * 5 * D->public_key_K->row_width + w];
        }
    }
    EXPECT_FALSE(PeelingChain::find(*D->public_key_K));
}

TEST(peeling_chain_test, padding_bits_of_a_key_file_change_nothing) {
    // At 1, 3 and 5 groups each row's last word has 8 padding bits; a key file may hold
    // anything there, and the ciphertext then carries their XOR.
    for (int g : {1, 3, 5}) {
        const std::unique_ptr<BitMatrix> K = public_key_of_vector(g);
        for (int16_t r = 0; r < K->number_of_rows; ++r) {
            K->bm[(r + 1) * K->row_width - 1] |= static_cast<BitMatrixType>(0x100u << (r % 8));
        }
        const std::optional<PeelingChain> chain = PeelingChain::find(*K);
        ASSERT_TRUE(chain) << g;
        std::string plain;
        for (const std::string& block : blocks_of(g_file(g, "cipher"), 3 * g)) {
            plain += recovered(*chain, block);
        }
        EXPECT_EQ(plain, g_file(g, "decrypted")) << g;
    }
}

}  // namespace
}  // namespace tembris
