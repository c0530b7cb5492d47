// Key files read from bytes: the known key files give their key sets, and every damaged
// file is refused with its own reason, in the words every front end prints.
#include "keystore/key_file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bad_key_files.h"
#include "cipher/key_set_matrices.h"
#include "known_answers.h"
#include "known_key_sets.h"

namespace tembris {
namespace {

using testing::g_file;
using testing::keyed_from_vector;

KeySetReading read(const std::string& bytes, KeyFileKind kind, const std::string& name = "k") {
    const std::vector<uint8_t> data(bytes.begin(), bytes.end());
    return key_set_from_key_file(data, kind, name);
}

bool same_words(const BitMatrix& a, const BitMatrix& b) {
    return a.matrix_size == b.matrix_size && std::equal(a.bm, a.bm + a.matrix_size, b.bm);
}

TEST(key_file_bytes_test, the_known_key_files_give_their_key_sets) {
    for (int groups = 1; groups <= 5; ++groups) {
        const auto C = keyed_from_vector(groups);
        const KeySetReading pub = read(g_file(groups, "pub"), KeyFileKind::public_key);
        ASSERT_TRUE(pub.ok()) << pub.text;
        EXPECT_EQ(pub.text, "");
        EXPECT_EQ(pub.key_set->unpadded_length, 24 * groups);
        EXPECT_TRUE(same_words(*pub.key_set->public_key_K, *C->public_key_K)) << groups;

        const KeySetReading priv = read(g_file(groups, "priv"), KeyFileKind::private_key);
        ASSERT_TRUE(priv.ok()) << priv.text;
        EXPECT_EQ(priv.key_set->unpadded_length, 24 * groups);
    }
}

bool all_zero(const BitMatrix& m) {
    return std::all_of(m.bm, m.bm + m.matrix_size, [](auto w) { return w == 0; });
}

// The members reading says it fills are the key set's own; every other one stays zero, as a
// new key set has it. From a private-key file they include what decryption reads: the four
// stored matrices, A and A_inverse recovered.
TEST(key_file_bytes_test, reading_fills_exactly_the_members_it_names) {
    for (const KeyFileKind kind : {KeyFileKind::public_key, KeyFileKind::private_key}) {
        for (int groups = 1; groups <= 5; ++groups) {
            const auto C = keyed_from_vector(groups);
            const bool private_key = kind == KeyFileKind::private_key;
            const KeySetReading reading = read(g_file(groups, private_key ? "priv" : "pub"), kind);
            ASSERT_TRUE(reading.ok()) << reading.text;
            size_t filled = 0;
            for (const KeySetMatrix& m : key_set_matrices()) {
                const BitMatrix& read_matrix = *(*reading.key_set.*m.member);
                if (key_file_fills(kind, m.member)) {
                    ++filled;
                    EXPECT_TRUE(same_words(read_matrix, *(*C.*m.member)))
                        << groups << ", " << m.name;
                } else {
                    EXPECT_TRUE(all_zero(read_matrix)) << groups << ", " << m.name;
                }
            }
            EXPECT_EQ(filled, private_key ? 7u : 1u);
            for (const char* name :
                 {"key_M_inverse", "key_T_with_noise", "key_Jumble", "A", "A_inverse"}) {
                EXPECT_EQ(key_file_fills(kind, key_set_matrix(name)->member), private_key) << name;
            }
            EXPECT_TRUE(key_file_fills(kind, &Crypto::public_key_K));
        }
    }
}

void expect_refused(const std::vector<testing::BadKeyFile>& files, KeyFileKind kind,
                    const std::string& is_not) {
    for (const testing::BadKeyFile& bad : files) {
        const KeySetReading reading = read(bad.bytes, kind, "my key");
        EXPECT_EQ(reading.key_set, nullptr) << bad.what;
        EXPECT_FALSE(reading.ok()) << bad.what;
        EXPECT_EQ(key_file_refusal_code(reading.refusal), bad.refusal) << bad.what;
        EXPECT_EQ(key_file_reason(reading.refusal), bad.reason) << bad.what;
        EXPECT_EQ(reading.text, "my key is not " + is_not + ": " + bad.reason) << bad.what;
    }
}

TEST(key_file_bytes_test, a_public_key_file_that_is_not_one_whole_key_is_refused_with_its_reason) {
    expect_refused(testing::bad_public_key_files(), KeyFileKind::public_key, "a public-key file");
}

TEST(key_file_bytes_test, a_private_key_file_that_cannot_decrypt_is_refused_with_its_reason) {
    expect_refused(testing::bad_private_key_files(), KeyFileKind::private_key,
                   "a private-key file");
    // Cut at five groups too, where the words of a row are eight.
    std::string five = g_file(5, "priv");
    five.resize(five.size() - 2);
    EXPECT_EQ(read(five, KeyFileKind::private_key).refusal, KeyFileRefusal::ends_inside_key);
}

TEST(key_file_bytes_test, more_bytes_than_any_key_file_reads_are_too_large) {
    const std::string at_limit(key_file_read_limit, '\0');
    EXPECT_EQ(read(at_limit, KeyFileKind::public_key).refusal, KeyFileRefusal::no_key_size);
    for (const KeyFileKind kind : {KeyFileKind::public_key, KeyFileKind::private_key}) {
        const KeySetReading reading = read(at_limit + '\0', kind, "my key");
        EXPECT_EQ(reading.refusal, KeyFileRefusal::too_large);
        EXPECT_STREQ(key_file_refusal_code(reading.refusal), "too_large");
        EXPECT_EQ(reading.text, "my key is too large to be a key file");
    }
}

}  // namespace
}  // namespace tembris
