// Key files read from bytes: the known key files give their key sets, and every damaged
// file is refused with its own reason, in the words every front end prints.
#include "keystore/key_file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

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
        // What decryption reads: the four stored matrices, A and A_inverse recovered.
        for (const char* name : {"public_key_K", "key_M_inverse", "key_T_with_noise", "key_Jumble",
                                 "A", "A_inverse"}) {
            BitMatrix* Crypto::*const member = key_set_matrix(name)->member;
            EXPECT_TRUE(same_words(*(*priv.key_set.*member), *(*C.*member)))
                << groups << " groups, " << name;
        }
    }
}

// Word w of the data of record `record` in a key file (after its four header words).
size_t data_word_offset(const std::string& file, int record, size_t w) {
    size_t at = 0;
    for (int r = 0; r < record; ++r) {
        const size_t words = static_cast<unsigned char>(file[at + 6]) |
                             static_cast<unsigned char>(file[at + 7]) << 8;
        at += 8 + 2 * words;
    }
    return at + 8 + 2 * w;
}

struct Refused {
    const char* what;
    std::string bytes;
    KeyFileRefusal refusal;
    const char* code;
    const char* text;
};

void expect_refused(const std::vector<Refused>& cases, KeyFileKind kind) {
    for (const Refused& c : cases) {
        const KeySetReading reading = read(c.bytes, kind, "my key");
        EXPECT_EQ(reading.key_set, nullptr) << c.what;
        EXPECT_EQ(reading.refusal, c.refusal) << c.what;
        EXPECT_STREQ(key_file_refusal_code(reading.refusal), c.code) << c.what;
        EXPECT_EQ(reading.text, c.text) << c.what;
    }
}

TEST(key_file_bytes_test, a_public_key_file_that_is_not_one_whole_key_is_refused_with_its_reason) {
    const std::string pub = g_file(2, "pub");
    std::string rows_97 = pub;
    rows_97[0] = 97;  // no key of any group count has 97 rows
    std::string width = pub;
    width[4] = static_cast<char>(width[4] + 1);
    expect_refused(
        {
            {"empty", "", KeyFileRefusal::too_short, "too_short",
             "my key is not a public-key file: it is too short"},
            {"a header cut", pub.substr(0, 7), KeyFileRefusal::too_short, "too_short",
             "my key is not a public-key file: it is too short"},
            {"97 rows", rows_97, KeyFileRefusal::no_key_size, "no_key_size",
             "my key is not a public-key file: its header describes no key of 1 to 5 groups"},
            {"row width", width, KeyFileRefusal::no_key_size, "no_key_size",
             "my key is not a public-key file: its header describes no key of 1 to 5 groups"},
            {"the header only", pub.substr(0, 8), KeyFileRefusal::ends_inside_key,
             "ends_inside_key", "my key is not a public-key file: it ends inside a key"},
            {"a byte short", pub.substr(0, pub.size() - 1), KeyFileRefusal::ends_inside_key,
             "ends_inside_key", "my key is not a public-key file: it ends inside a key"},
            {"a byte after it", pub + '\0', KeyFileRefusal::bytes_after_keys, "bytes_after_keys",
             "my key is not a public-key file: it has bytes after its keys"},
            // A private-key file begins with its public key, but it is not a public-key file.
            {"a private-key file", g_file(2, "priv"), KeyFileRefusal::bytes_after_keys,
             "bytes_after_keys", "my key is not a public-key file: it has bytes after its keys"},
        },
        KeyFileKind::public_key);
}

TEST(key_file_bytes_test, a_private_key_file_that_cannot_decrypt_is_refused_with_its_reason) {
    const std::string priv = g_file(1, "priv");  // L = 24: two words a row everywhere
    std::string jumble = priv;                   // key_Jumble row 1 made equal to row 0
    jumble[data_word_offset(priv, 3, 1)] = priv[data_word_offset(priv, 3, 0)];
    jumble[data_word_offset(priv, 3, 1) + 1] = priv[data_word_offset(priv, 3, 0) + 1];
    std::string m_rows = priv;  // key_M_inverse's header says 25 rows
    m_rows[data_word_offset(priv, 1, 0) - 8] = 25;
    std::string jumble_size = priv;  // key_Jumble's header says 13 words
    jumble_size[data_word_offset(priv, 3, 0) - 2] = 13;
    // key_T_with_noise rows 32 ... 47 are A_expanded; row 32 is a (0, 0) row: zero.
    std::string zero_row = priv;
    zero_row[data_word_offset(priv, 2, 2 * 32)] ^= 1;
    std::string five_groups = g_file(5, "priv");
    five_groups.resize(five_groups.size() - 2);
    expect_refused(
        {
            {"seven bytes", priv.substr(0, 7), KeyFileRefusal::too_short, "too_short",
             "my key is not a private-key file: it is too short"},
            {"a public-key file", g_file(1, "pub"), KeyFileRefusal::public_key_only,
             "public_key_only", "my key is not a private-key file: it holds a public key only"},
            {"key_M_inverse's rows", m_rows, KeyFileRefusal::header_does_not_fit,
             "header_does_not_fit",
             "my key is not a private-key file: a record's header does not fit the key's size"},
            {"key_Jumble's size", jumble_size, KeyFileRefusal::header_does_not_fit,
             "header_does_not_fit",
             "my key is not a private-key file: a record's header does not fit the key's size"},
            {"inside key_T_with_noise", priv.substr(0, data_word_offset(priv, 2, 3)),
             KeyFileRefusal::ends_inside_key, "ends_inside_key",
             "my key is not a private-key file: it ends inside a key"},
            {"a word short at 5 groups", five_groups, KeyFileRefusal::ends_inside_key,
             "ends_inside_key", "my key is not a private-key file: it ends inside a key"},
            {"jumble", jumble, KeyFileRefusal::not_a_permutation, "not_a_permutation",
             "my key is not a private-key file: its key_Jumble is not a permutation"},
            {"a byte after it", priv + 'x', KeyFileRefusal::bytes_after_keys, "bytes_after_keys",
             "my key is not a private-key file: it has bytes after its keys"},
            {"zero row", zero_row, KeyFileRefusal::no_invertible_A, "no_invertible_A",
             "my key is not a private-key file: its key_T_with_noise holds no invertible A"},
        },
        KeyFileKind::private_key);
}

}  // namespace
}  // namespace tembris
