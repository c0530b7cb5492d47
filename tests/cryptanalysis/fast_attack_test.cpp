// The table-driven attack held to the straightforward reduction, kernel by kernel.
#include "cryptanalysis/fast_attack.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cipher_fixtures.h"
#include "known_key_sets.h"

namespace tembris {
namespace {

using testing::g_file;
using testing::pack_block;
using testing::unpack_block;

std::string straightforward(const PeelingChain& chain, const std::string& bytes) {
    const int L = chain.length();
    std::string plain;
    BitMatrix c(1, static_cast<int16_t>(L)), p(1, static_cast<int16_t>(L));
    for (const std::string& block : testing::blocks_of(bytes, L / 8)) {
        pack_block(c, block);
        chain.recover_block(c.bm, p.bm);
        plain += unpack_block(p, L / 8);
    }
    return plain;
}

std::string fast(const FastAttack& attack, std::string bytes) {
    auto* data = reinterpret_cast<uint8_t*>(bytes.data());
    attack.attack_blocks(data, data, bytes.size() / static_cast<size_t>(attack.block_bytes()));
    return bytes;
}

TEST(fast_attack_test, every_kernel_gives_back_the_known_answers) {
    for (int g = 1; g <= 5; ++g) {
        const std::unique_ptr<Crypto> C = testing::keyed_from_vector(g);
        const std::optional<PeelingChain> chain = PeelingChain::find(*C->public_key_K);
        ASSERT_TRUE(chain && FastAttack::supports(*chain));
        // The file alone, and repeated past the AVX-512 kernel's runs of 512 blocks.
        std::string cipher;
        std::string decrypted;
        while (cipher.size() < static_cast<size_t>(1100 * 3 * g)) {
            cipher += g_file(g, "cipher");
            decrypted += g_file(g, "decrypted");
        }
        for (Kernel kernel : available_kernels()) {
            const FastAttack attack(*chain, kernel);
            EXPECT_EQ(fast(attack, g_file(g, "cipher")), g_file(g, "decrypted"))
                << g << " " << kernel_name(kernel);
            EXPECT_TRUE(fast(attack, cipher) == decrypted) << g << " " << kernel_name(kernel);
        }
    }
}

TEST(fast_attack_test, every_kernel_matches_the_reduction_on_random_blocks_of_random_keys) {
    std::mt19937 random(7);
    for (int g = 1; g <= 5; ++g) {
        for (uint16_t seed : {3, 11, 29}) {
            const std::unique_ptr<Crypto> C = testing::keyed_by_seed(g, seed);
            const std::optional<PeelingChain> chain = PeelingChain::find(*C->public_key_K);
            ASSERT_TRUE(chain);
            // Any ciphertext decodes along the chain, so random bytes serve; 1061 blocks
            // (two runs of 512 and 37) leave a tail beside every kernel's blocks in flight.
            std::string bytes(static_cast<size_t>(1061 * 3 * g), '\0');
            for (char& b : bytes) {
                b = static_cast<char>(random());
            }
            bytes.replace(0, static_cast<size_t>(3 * g), static_cast<size_t>(3 * g), '\0');
            bytes.replace(static_cast<size_t>(3 * g), static_cast<size_t>(3 * g),
                          static_cast<size_t>(3 * g), '\xff');
            const std::string expected = straightforward(*chain, bytes);
            for (Kernel kernel : available_kernels()) {
                EXPECT_EQ(fast(FastAttack(*chain, kernel), bytes), expected)
                    << g << " " << seed << " " << kernel_name(kernel);
            }
        }
    }
}

TEST(fast_attack_test, separate_input_and_output_leave_the_input_alone) {
    const std::unique_ptr<Crypto> C = testing::keyed_from_vector(5);
    const std::optional<PeelingChain> chain = PeelingChain::find(*C->public_key_K);
    ASSERT_TRUE(chain);
    const std::string cipher = g_file(5, "cipher");
    std::string out(cipher.size(), '\x55');
    for (Kernel kernel : available_kernels()) {
        FastAttack(*chain, kernel)
            .attack_blocks(reinterpret_cast<const uint8_t*>(cipher.data()),
                           reinterpret_cast<uint8_t*>(out.data()), cipher.size() / 15);
        EXPECT_EQ(out, g_file(5, "decrypted")) << kernel_name(kernel);
    }
    EXPECT_EQ(cipher, g_file(5, "cipher"));
}

}  // namespace
}  // namespace tembris
