// The edit distance behind a slip's hint, and the rule that picks the one closest name.
#include "cli/closest_name.h"

#include <gtest/gtest.h>

namespace tembris::testing {
namespace {

TEST(closest_name_test, edit_distance_counts_a_swap_of_neighbours_as_one_edit) {
    struct Case {
        const char* a;
        const char* b;
        size_t distance;
    };
    const Case cases[] = {
        {"", "", 0},
        {"abc", "", 3},
        {"", "abc", 3},
        {"encrpyt", "encrypt", 1},
        {"hepl", "help", 1},
        {"ab", "ba", 1},
        {"abcd", "badc", 2},
        {"kitten", "sitting", 3},
        {"pubkey", "publickey", 3},
        {"keygen", "keygen", 0},
        // Each character is touched once: the swap and an insertion between do not combine.
        {"ca", "abc", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(edit_distance(c.a, c.b), c.distance) << c.a << " / " << c.b;
        EXPECT_EQ(edit_distance(c.b, c.a), c.distance) << c.b << " / " << c.a;
    }
}

TEST(closest_name_test, the_one_nearest_name_within_two_edits_or_a_third_of_the_longer) {
    const std::vector<std::string> options = {
        "groups", "phrase-file", "phrase-fd", "phrase-env", "public-key",
        "raw",    "output",      "quiet",     "jobs",       "help"};
    struct Case {
        const char* given;
        const char* closest;  // "" for no hint
    };
    const Case cases[] = {
        {"pubkey", "public-key"},     // 3 edits, a third of public-key's 9 letters
        {"pubky", ""},                // 4 edits: too far
        {"publickey", "public-key"},  // the dashes do not count
        {"pub-lic-key", "public-key"},
        {"phrase-e", ""},  // two edits from phrase-fd and from phrase-env: a tie
        {"phrase-fl", "phrase-fd"},
        {"jbos", "jobs"},
        {"rwa", "raw"},
        {"x", ""},  // 3 edits from raw, the nearest
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> found = closest_name(c.given, options);
        EXPECT_EQ(found.value_or(""), c.closest) << c.given;
    }
    const std::vector<std::string> commands = {"keygen", "encrypt", "decrypt", "attack",
                                               "show",   "report",  "help"};
    EXPECT_EQ(closest_name("crypt", commands), std::nullopt);
    EXPECT_EQ(closest_name("decrpyt", commands), "decrypt");
}

}  // namespace
}  // namespace tembris::testing
