// The bad key files, each a known answer's key file with one fault, and why each is refused.
#include "bad_key_files.h"

#include <cstddef>

#include "known_answers.h"

namespace tembris::testing {

namespace {

constexpr const char* too_short = "it is too short";
constexpr const char* no_key_size = "its header describes no key of 1 to 5 groups";
constexpr const char* ends_inside = "it ends inside a key";
constexpr const char* bytes_after = "it has bytes after its keys";
constexpr const char* header_does_not_fit = "a record's header does not fit the key's size";

}  // namespace

std::vector<BadKeyFile> bad_public_key_files() {
    const std::string pub = g_file(2, "pub");
    std::string rows_97 = pub;
    rows_97[0] = 97;  // no key of any group count has 97 rows
    std::string width = pub;
    width[4] = static_cast<char>(width[4] + 1);
    return {
        {"empty", "", "too_short", too_short},
        {"a header cut", pub.substr(0, 7), "too_short", too_short},
        {"97 rows", rows_97, "no_key_size", no_key_size},
        {"row width", width, "no_key_size", no_key_size},
        {"the header only", pub.substr(0, 8), "ends_inside_key", ends_inside},
        {"a byte short", pub.substr(0, pub.size() - 1), "ends_inside_key", ends_inside},
        {"a byte after it", pub + '\0', "bytes_after_keys", bytes_after},
        // A private-key file begins with its public key, but it is not a public-key file.
        {"a private-key file", g_file(2, "priv"), "private_key_file", "it is a private-key file"},
        // One that is not whole is still bytes after a public key.
        {"a cut private-key file", g_file(2, "priv").substr(0, g_file(2, "pub").size() + 9),
         "bytes_after_keys", bytes_after},
    };
}

std::vector<BadKeyFile> bad_private_key_files() {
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
    return {
        {"seven bytes", priv.substr(0, 7), "too_short", too_short},
        {"a public-key file", g_file(1, "pub"), "public_key_only", "it holds a public key only"},
        {"key_M_inverse's rows", m_rows, "header_does_not_fit", header_does_not_fit},
        {"key_Jumble's size", jumble_size, "header_does_not_fit", header_does_not_fit},
        {"inside key_T_with_noise", priv.substr(0, data_word_offset(priv, 2, 3)), "ends_inside_key",
         ends_inside},
        {"jumble", jumble, "not_a_permutation", "its key_Jumble is not a permutation"},
        {"a byte after it", priv + 'x', "bytes_after_keys", bytes_after},
        {"zero row", zero_row, "no_invertible_A", "its key_T_with_noise holds no invertible A"},
    };
}

size_t data_word_offset(const std::string& file, int record, size_t w) {
    size_t at = 0;
    for (int r = 0; r < record; ++r) {
        const size_t words = static_cast<unsigned char>(file[at + 6]) |
                             static_cast<unsigned char>(file[at + 7]) << 8;
        at += 8 + 2 * words;
    }
    return at + 8 + 2 * w;
}

}  // namespace tembris::testing
