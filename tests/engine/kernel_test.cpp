// Every block kernel this machine runs, held to the object's own encrypt() and decrypt()
// block by block: every block length, keys from random phrases, runs of many blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cipher/crypto.h"
#include "cipher_fixtures.h"
#include "cryptanalysis/fast_attack.h"
#include "cryptanalysis/peeling_chain.h"
#include "engine/fast_decryption.h"
#include "engine/fast_encryption.h"
#include "engine/kernel_choice.h"
#include "engine/kernels/fast_attack_kernels.h"
#include "engine/kernels/fast_decryption_kernels.h"
#include "engine/kernels/fast_encryption_kernels.h"
#include "engine/kernels/kernel_target.h"
#include "keystore/key_file_bytes.h"
#include "keystore/key_files.h"
#include "known_answers.h"
#include "random/key_phrase_source.h"

namespace tembris {

// Failures name the kernel, not its bytes.
void PrintTo(Kernel kernel, std::ostream* os) { *os << kernel_name(kernel); }

namespace {

using testing::pack_block;
using testing::unpack_block;

// Run lengths around the kernels' groups of blocks in flight (4, 6, 8 and 12) and their
// tails, one long run, and runs around the AVX-512 kernels' 512 blocks at once.
const std::vector<size_t> run_lengths = {1,  2,  3,  5,   6,   7,   11,  12,  13,
                                         23, 24, 25, 257, 511, 512, 513, 1100};

std::string random_phrase(std::mt19937& gen) {
    std::uniform_int_distribution<int> length(1, 40);
    std::uniform_int_distribution<int> byte(1, 255);  // any byte but the terminating zero
    std::string phrase(static_cast<size_t>(length(gen)), ' ');
    for (char& c : phrase) {
        c = static_cast<char>(byte(gen));
    }
    return phrase;
}

// A key set of `groups` groups from a random phrase.
std::unique_ptr<Crypto> random_key_set(std::mt19937& gen, int groups) {
    auto C = std::make_unique<Crypto>(static_cast<int16_t>(24 * groups));
    new_randomize(random_phrase(gen).c_str());
    C->GENERATE();
    return C;
}

std::string random_blocks(std::mt19937& gen, size_t bytes) {
    std::string out(bytes, '\0');
    for (char& c : out) {
        c = static_cast<char>(gen());
    }
    return out;
}

// The object's own operation on each block of `input` in turn.
std::string block_by_block(Crypto& C, const std::string& input, bool encrypting) {
    const int bytes = C.unpadded_length / 8;
    std::string out;
    for (size_t at = 0; at < input.size(); at += static_cast<size_t>(bytes)) {
        const std::string block = input.substr(at, static_cast<size_t>(bytes));
        if (encrypting) {
            pack_block(*C.unpadded_plain_text, block);
            C.encrypt();
            out += unpack_block(*C.encrypted_text, bytes);
        } else {
            pack_block(*C.encrypted_text, block);
            C.decrypt();
            out += unpack_block(*C.decrypted_text, bytes);
        }
    }
    return out;
}

std::string through_kernel(const FastEncryptor& e, const std::string& input) {
    std::vector<uint8_t> out(input.size());
    e.encrypt_blocks(reinterpret_cast<const uint8_t*>(input.data()), out.data(),
                     input.size() / static_cast<size_t>(e.block_bytes()));
    return {out.begin(), out.end()};
}

std::string through_kernel(const FastDecryptor& d, const std::string& input) {
    std::vector<uint8_t> out(input.size());
    d.decrypt_blocks(reinterpret_cast<const uint8_t*>(input.data()), out.data(),
                     input.size() / static_cast<size_t>(d.block_bytes()));
    return {out.begin(), out.end()};
}

class kernel_test : public ::testing::TestWithParam<Kernel> {};

TEST_P(kernel_test, matches_the_block_operations_at_every_block_length) {
    std::mt19937 gen(20240 + static_cast<unsigned>(GetParam()));
    for (int groups = 1; groups <= 5; ++groups) {
        for (int key = 0; key < 3; ++key) {
            const std::string phrase = random_phrase(gen);
            SCOPED_TRACE("groups " + std::to_string(groups) + ", key " + std::to_string(key));
            Crypto C(static_cast<int16_t>(24 * groups));
            new_randomize(phrase.c_str());
            C.GENERATE();
            const FastEncryptor e(C, GetParam());
            const FastDecryptor d(C, GetParam());
            for (const size_t blocks : run_lengths) {
                SCOPED_TRACE("blocks " + std::to_string(blocks));
                const std::string plain = random_blocks(gen, blocks * 3 * groups);
                const std::string cipher = through_kernel(e, plain);
                EXPECT_EQ(cipher, block_by_block(C, plain, true));
                EXPECT_EQ(through_kernel(d, cipher), plain);
                // Any bytes decrypt to something; the kernel must agree on those too.
                const std::string noise = random_blocks(gen, blocks * 3 * groups);
                EXPECT_EQ(through_kernel(d, noise), block_by_block(C, noise, false));
            }
        }
    }
}

// A jumble word in the row's padding (pairs 60 ... 63 of a 120-bit block) names resultant
// bits that decrypt() finds clear: the tables must leave that pair clear as well.
TEST_P(kernel_test, a_jumble_word_past_the_pairs_leaves_its_pair_clear) {
    std::mt19937 gen(11);
    Crypto C(120);
    new_randomize("padding pairs");
    C.GENERATE();
    C.key_Jumble->bm[5] = 61;
    const FastDecryptor d(C, GetParam());
    const std::string noise = random_blocks(gen, 530 * 15);
    EXPECT_EQ(through_kernel(d, noise), block_by_block(C, noise, false));
}

// The AVX-512 kernel's sliced table is built only when the first run of 512 blocks comes,
// from the keys in force when the engine was made, whatever the object holds by then; short
// inputs first, the whole runs after, from two threads at once.
TEST_P(kernel_test, tables_hold_the_keys_in_force_when_made_whenever_a_run_comes) {
    std::mt19937 gen(12);
    Crypto C(120);
    new_randomize("keys of the tables");
    C.GENERATE();
    const std::string plain = random_blocks(gen, 1100 * 15);
    const std::string cipher = block_by_block(C, plain, true);
    const std::string noise = random_blocks(gen, 1100 * 15);
    const std::string noise_plain = block_by_block(C, noise, false);
    const FastDecryptor d(C, GetParam());
    new_randomize("other keys");
    C.GENERATE();
    EXPECT_EQ(through_kernel(d, cipher.substr(0, 511 * 15)), plain.substr(0, 511 * 15));
    std::string from_other_thread;
    std::thread other([&] { from_other_thread = through_kernel(d, noise); });
    EXPECT_EQ(through_kernel(d, cipher), plain);
    other.join();
    EXPECT_EQ(from_other_thread, noise_plain);
}

TEST_P(kernel_test, reports_the_kernel_it_runs) {
    Crypto C(48);
    new_randomize("which kernel");
    C.GENERATE();
    EXPECT_EQ(FastDecryptor(C, GetParam()).kernel(), GetParam());
    // Encryption's AVX2 kernel takes 120-bit blocks only; shorter ones run the SSE2 one.
    // The AVX-512 one takes every length.
    const bool wide_registers = GetParam() == Kernel::avx2;
    EXPECT_EQ(FastEncryptor(C, GetParam()).kernel(), wide_registers ? Kernel::sse2 : GetParam());
    Crypto wide(120);
    new_randomize("which kernel");
    wide.GENERATE();
    Kernel expected = wide_registers ? Kernel::avx2 : GetParam();
#if defined(__x86_64__)
    if (wide_registers && !__builtin_cpu_supports("bmi2")) {
        expected = Kernel::sse2;
    }
#endif
    EXPECT_EQ(FastEncryptor(wide, GetParam()).kernel(), expected);
}

// The kernels store whole registers where they can and the AVX-512 ones take runs of 512
// blocks at once: none may write a byte outside the run or read one past its input, in
// place or not. Separate input and output: an input of exactly the run's size (the
// sanitizers see any stray read) and guard bytes on both sides of the output. In place: a
// buffer of exactly the run's size. Runs around one block, the kernels' blocks in flight
// and the 512 blocks of a sliced run, for encryption, decryption and the attack.
TEST_P(kernel_test, runs_in_place_and_beside_guard_bytes_touch_nothing_outside) {
    enum class Job { encryption, decryption, attack };
    constexpr size_t guard = 64;
    constexpr uint8_t guard_byte = 0xA5;
    std::mt19937 gen(29);
    for (int groups = 1; groups <= 5; ++groups) {
        const auto keys = random_key_set(gen, groups);
        Crypto& C = *keys;
        const FastEncryptor e(C, GetParam());
        const FastDecryptor d(C, GetParam());
        const std::optional<PeelingChain> chain = PeelingChain::find(*C.public_key_K);
        ASSERT_TRUE(chain && FastAttack::supports(*chain));
        const FastAttack a(*chain, GetParam());
        const auto bytes = static_cast<size_t>(e.block_bytes());
        for (const size_t blocks : {1, 2, 3, 17, 37, 511, 512, 513, 1100}) {
            const std::string plain = random_blocks(gen, blocks * bytes);
            const std::string cipher = block_by_block(C, plain, true);
            for (const Job job : {Job::encryption, Job::decryption, Job::attack}) {
                for (const bool in_place : {true, false}) {
                    SCOPED_TRACE(std::to_string(groups) + " groups, " + std::to_string(blocks) +
                                 " blocks, " +
                                 (job == Job::encryption   ? "encryption"
                                  : job == Job::decryption ? "decryption"
                                                           : "attack") +
                                 (in_place ? ", in place" : ", guard bytes"));
                    const std::string& given = job == Job::encryption ? plain : cipher;
                    const std::string& expected = job == Job::encryption ? cipher : plain;
                    const size_t size = blocks * bytes;
                    const auto input = std::make_unique<uint8_t[]>(size);
                    std::copy(given.begin(), given.end(), input.get());
                    std::vector<uint8_t> output(guard + size + guard, guard_byte);
                    uint8_t* out = in_place ? input.get() : output.data() + guard;
                    switch (job) {
                        case Job::encryption:
                            e.encrypt_blocks(input.get(), out, blocks);
                            break;
                        case Job::decryption:
                            d.decrypt_blocks(input.get(), out, blocks);
                            break;
                        case Job::attack:
                            a.attack_blocks(input.get(), out, blocks);
                            break;
                    }
                    EXPECT_TRUE(std::string(out, out + size) == expected);
                    if (!in_place) {
                        EXPECT_EQ(std::string(input.get(), input.get() + size), given);
                        const std::vector<uint8_t> guards(guard, guard_byte);
                        EXPECT_EQ(std::vector<uint8_t>(output.begin(), output.begin() + guard),
                                  guards);
                        EXPECT_EQ(std::vector<uint8_t>(output.end() - guard, output.end()), guards);
                    }
                }
            }
        }
    }
}

// Keys as key files hold them: the known-answer sets' private keys (A recovered from
// them) and their public keys alone, read from the files' bytes. Long runs of the known
// ciphertext and of noise come back as the known answers and as decrypt() gives them.
TEST_P(kernel_test, keys_from_key_files_give_the_known_answers) {
    std::mt19937 gen(41);
    for (int groups = 1; groups <= 5; ++groups) {
        SCOPED_TRACE("groups " + std::to_string(groups));
        auto read = [&](const char* kind, KeyFileKind file_kind) {
            const std::string bytes = testing::g_file(groups, kind);
            KeySetReading reading = key_set_from_key_file(
                {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, file_kind, kind);
            EXPECT_TRUE(reading.ok()) << reading.text;
            return std::move(reading.key_set);
        };
        const std::unique_ptr<Crypto> secret = read("priv", KeyFileKind::private_key);
        const std::unique_ptr<Crypto> known = read("pub", KeyFileKind::public_key);
        ASSERT_TRUE(secret && known);
        const std::string cipher = testing::g_file(groups, "cipher");
        const std::string decrypted = testing::g_file(groups, "decrypted");
        std::string long_cipher;
        std::string long_decrypted;
        while (long_cipher.size() < 600 * 3 * static_cast<size_t>(groups)) {
            long_cipher += cipher;
            long_decrypted += decrypted;
        }
        const FastDecryptor d(*secret, GetParam());
        EXPECT_TRUE(through_kernel(d, long_cipher) == long_decrypted);
        const std::string noise = random_blocks(gen, 1100 * 3 * static_cast<size_t>(groups));
        EXPECT_TRUE(through_kernel(d, noise) == block_by_block(*secret, noise, false));

        const FastEncryptor e(*known, GetParam());
        EXPECT_TRUE(through_kernel(e, long_decrypted) == long_cipher);
        EXPECT_TRUE(through_kernel(e, noise) == block_by_block(*known, noise, true));
    }
}

// A kernel's entries as the engines call them, on a view of `groups` groups with no tables.
enum class Entry { encryption, decryption, attack };

void call_kernel(Kernel kernel, Entry entry, int groups) {
    uint8_t block[16] = {};
    const size_t blocks = 1;
    if (entry == Entry::encryption) {
        const EncryptionTableView t{groups, nullptr};
        switch (FastEncryptor::runs_with(kernel, 5)) {
#if TEMBRIS_X86_64
            case Kernel::avx512:
                return encrypt_blocks_avx512(t, block, block, blocks);
            case Kernel::avx2:
                return encrypt_blocks_avx2(t, block, block, blocks);
            case Kernel::sse2:
                return encrypt_blocks_sse2(t, block, block, blocks);
#endif
            default:
                return encrypt_blocks_portable(t, block, block, blocks);
        }
    }
    if (entry == Entry::decryption) {
        const DecryptionTableView t{groups, nullptr, nullptr};
        switch (kernel) {
#if TEMBRIS_X86_64
            case Kernel::avx512:
                return decrypt_blocks_avx512(t, nullptr, block, block, blocks);
            case Kernel::avx2:
                return decrypt_blocks_avx2(t, block, block, blocks);
            case Kernel::sse2:
                return decrypt_blocks_sse2(t, block, block, blocks);
#endif
            default:
                return decrypt_blocks_portable(t, block, block, blocks);
        }
    }
    const AttackTableView t{groups, nullptr, nullptr};
    switch (kernel) {
#if TEMBRIS_X86_64
        case Kernel::avx512:
            return attack_blocks_avx512(t, nullptr, block, block, blocks);
        case Kernel::avx2:
            return attack_blocks_avx2(t, block, block, blocks);
        case Kernel::sse2:
            return attack_blocks_sse2(t, block, block, blocks);
#endif
        default:
            return attack_blocks_portable(t, block, block, blocks);
    }
}

// A view of a count outside 1 ... 5 ends the process with abort() before any table is read
// (no table here: running another count's code over it would fault on the null tables).
TEST_P(kernel_test, a_view_of_another_group_count_ends_the_process) {
    for (const int groups : {0, 6, -1, 120}) {
        for (const Entry entry : {Entry::encryption, Entry::decryption, Entry::attack}) {
            SCOPED_TRACE("groups " + std::to_string(groups) + ", entry " +
                         std::to_string(static_cast<int>(entry)));
            EXPECT_EXIT(call_kernel(GetParam(), entry, groups), ::testing::KilledBySignal(SIGABRT),
                        "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(available, kernel_test, ::testing::ValuesIn(available_kernels()),
                         [](const ::testing::TestParamInfo<Kernel>& info) {
                             return std::string(kernel_name(info.param));
                         });

TEST(kernel_list_test, portable_first_then_the_machine_s_own) {
    const std::vector<Kernel> kernels = available_kernels();
    ASSERT_FALSE(kernels.empty());
    EXPECT_EQ(kernels.front(), Kernel::portable);
    EXPECT_TRUE(std::is_sorted(kernels.begin(), kernels.end()));
    auto has = [&](Kernel k) {
        return std::find(kernels.begin(), kernels.end(), k) != kernels.end();
    };
#if defined(__x86_64__)
    EXPECT_TRUE(has(Kernel::sse2));
    EXPECT_EQ(has(Kernel::avx2), __builtin_cpu_supports("avx2") != 0);
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("avx512vl") &&
                        __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("gfni");
    EXPECT_EQ(has(Kernel::avx512), avx512);
#else
    EXPECT_EQ(kernels.size(), 1u);
    EXPECT_FALSE(has(Kernel::sse2));  // x86-64's kernels are x86-64's alone
#endif
}

TEST(kernel_list_test, the_setting_names_a_kernel_the_machine_runs_or_is_refused) {
    const std::vector<Kernel> sse2_only = {Kernel::portable, Kernel::sse2};
    const std::vector<Kernel> all = {Kernel::portable, Kernel::sse2, Kernel::avx2, Kernel::avx512};
    struct Case {
        const char* value;
        const std::vector<Kernel>& available;
        std::optional<std::string> refusal;
    };
    const std::string no_kernel = " is not a kernel (portable, sse2, avx2, avx512)";
    const std::vector<Case> cases = {
        {nullptr, sse2_only, std::nullopt},
        {"", sse2_only, std::nullopt},
        {"portable", sse2_only, std::nullopt},
        {"sse2", sse2_only, std::nullopt},
        {"avx512", all, std::nullopt},
        {"avx2", sse2_only, "TEMBRIS_KERNEL=avx2: this processor does not have it"},
        {"avx512", sse2_only, "TEMBRIS_KERNEL=avx512: this processor does not have it"},
        {"avx9", all, "TEMBRIS_KERNEL=avx9" + no_kernel},
        {"Portable", all, "TEMBRIS_KERNEL=Portable" + no_kernel},
        {" avx2", all, "TEMBRIS_KERNEL= avx2" + no_kernel},
        {"avx2\t", all, "TEMBRIS_KERNEL=avx2\\x09" + no_kernel},
        {"\x1b[2J", all, "TEMBRIS_KERNEL=\\x1b[2J" + no_kernel},
        {"\x9bK", all, "TEMBRIS_KERNEL=\\x9bK" + no_kernel},
        {"avx2\xe2\x80\xae", all, "TEMBRIS_KERNEL=avx2\\u202e" + no_kernel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
        EXPECT_EQ(kernel_setting_refusal(c.value, c.available), c.refusal);
    }
}

TEST(kernel_list_test, the_chosen_kernel_is_one_the_machine_runs) {
    const std::vector<Kernel> kernels = available_kernels();
    EXPECT_NE(std::find(kernels.begin(), kernels.end(), chosen_kernel()), kernels.end());
    const char* value = std::getenv("TEMBRIS_KERNEL");
    if (value == nullptr || *value == '\0') {
        EXPECT_EQ(chosen_kernel(), kernels.back());
    } else {
        EXPECT_STREQ(kernel_name(chosen_kernel()), value);
    }
}

}  // namespace
}  // namespace tembris
