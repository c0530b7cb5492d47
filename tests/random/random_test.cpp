// The library generator, the 16-bit abs and the key-phrase random source: seeds, draws,
// the cursor walk over the phrase, and the empty-phrase failure.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "known_answers.h"
#include "program_run.h"
#include "random/key_phrase_source.h"
#include "random/library_generator.h"

namespace tembris {
namespace {

using testing::phrase_of;

std::vector<int16_t> library_draws(uint16_t seed, int count) {
    tembris::srand(seed);
    std::vector<int16_t> out;
    for (int k = 0; k < count; ++k) out.push_back(tembris::rand());
    return out;
}

std::vector<int16_t> phrase_draws(const std::string& phrase, int count) {
    new_randomize(phrase.c_str());
    std::vector<int16_t> out;
    for (int k = 0; k < count; ++k) out.push_back(new_random());
    return out;
}

// The seed a phrase must give, by the closed form of the hash:
// 256 * ((sum over the first 254 bytes of (i + 2) * byte i) mod 256).
uint16_t expected_seed(const std::string& phrase) {
    unsigned sum = 0;
    for (size_t i = 0; i < phrase.size() && i < 254; ++i) {
        sum += static_cast<unsigned>(i + 2) * static_cast<unsigned char>(phrase[i]);
    }
    return static_cast<uint16_t>(256 * (sum % 256));
}

// Seeding leaves the library generator at the phrase's seed: its next values are those
// that the same seed gives directly.
void expect_seeded_with(const std::string& phrase, uint16_t seed) {
    new_randomize(phrase.c_str());
    std::vector<int16_t> after_seeding;
    for (int k = 0; k < 4; ++k) after_seeding.push_back(tembris::rand());
    EXPECT_EQ(after_seeding, library_draws(seed, 4)) << "seed " << seed;
}

TEST(random_test, library_generator_after_srand_0_and_1) {
    EXPECT_EQ(library_draws(0, 6), (std::vector<int16_t>{0, 346, 130, 10982, 1090, 11656}));
    EXPECT_EQ(library_draws(1, 5), (std::vector<int16_t>{346, 130, 10982, 1090, 11656}));
}

TEST(random_test, srand_replaces_the_whole_state) {
    tembris::srand(0x4D2);
    for (int k = 0; k < 100; ++k) tembris::rand();  // the high 16 state bits are now set
    EXPECT_EQ(library_draws(0, 3), (std::vector<int16_t>{0, 346, 130}));
}

TEST(random_test, abs_is_16_bit) {
    const int16_t cases[][2] = {{0, 0},         {5, 5},          {-5, 5},
                                {32767, 32767}, {-32767, 32767}, {-32768, -32768}};
    for (const auto& c : cases) EXPECT_EQ(tembris::abs(c[0]), c[1]) << c[0];
}

TEST(random_test, phrases_seed_the_generator_by_their_first_254_bytes) {
    const std::string long_a(300, 'a');
    const std::string cases[] = {"a",    "abcd",
                                 "aj",  // 2*97 + 3*106 = 512: seed 0
                                 "\x80", "\xff\xfe\x80\x81 high bytes",
                                 long_a, std::string(254, 'z') + "ignored"};
    for (const std::string& phrase : cases) {
        SCOPED_TRACE("phrase of " + std::to_string(phrase.size()) + " bytes");
        expect_seeded_with(phrase, expected_seed(phrase));
    }
    expect_seeded_with("aj", 0);
    expect_seeded_with("\x80", 0);
}

TEST(random_test, key_phrase_source_matches_the_known_answers) {
    std::ifstream file(testing::test_data("vectors/draws.txt"));
    ASSERT_TRUE(file.is_open());
    std::string line;
    int groups = 0;
    while (std::getline(file, line)) {
        // "gN: seed S, first draws d1 d2 ... d16"
        std::istringstream fields(line);
        std::string name, word;
        unsigned seed = 0;
        char comma = 0;
        fields >> name >> word >> seed >> comma;
        ASSERT_EQ(word, "seed") << line;
        ASSERT_EQ(comma, ',') << line;
        fields >> word;
        ASSERT_EQ(word, "first");
        fields >> word;
        ASSERT_EQ(word, "draws");
        std::vector<int16_t> expected;
        for (int value; fields >> value;) expected.push_back(static_cast<int16_t>(value));
        ASSERT_EQ(expected.size(), 16u) << line;

        const int group = name[1] - '0';
        SCOPED_TRACE(name);
        const std::string phrase = phrase_of(group);
        expect_seeded_with(phrase, static_cast<uint16_t>(seed));
        EXPECT_EQ(phrase_draws(phrase, 16), expected);
        ++groups;
    }
    EXPECT_EQ(groups, 5);
}

// Phrases whose seed is 0, so each draw is worked out by hand from the library values
// 0, 346, 130, 10982, 1090, 11656 and the one byte pair of the phrase.
TEST(random_test, draws_of_two_byte_phrases_worked_by_hand) {
    struct Case {
        const char* what;
        std::string phrase;
        std::vector<int16_t> draws;
    };
    const Case cases[] = {
        // 0x6100 + 0x6A = 24938 added; sums past 32767 wrap negative and come back by abs.
        {"ascii pair", "aj", {24938, 25284, 25068, 29616, 26028, 28942}},
        // Second byte 0xC0 counts as -64: 0x6000 - 64 = 24512 added.
        {"high second byte", "`\xc0", {24512, 24858, 24642, 30042, 25602, 29368}},
        // 0xC8 in front gives only its bit pattern: 0xC800 - 48 = -14384 added.
        {"both bytes high", "\xc8\xd0", {14384, 14038, 14254, 3402, 13294, 2728}},
        // One byte: z = 0, y = 0x8000; the first sum is exactly -32768.
        {"one byte 0x80", "\x80", {2232, 32422, 32638, 21786, 31678, 21112}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(phrase_draws(c.phrase, 6), c.draws);
    }
}

TEST(random_test, a_sum_of_minus_32768_gives_2232) {
    // "P:" seeds 19968; its sixth library value 12230 plus 0x5000 + 0x3A is 32768.
    ASSERT_EQ(library_draws(19968, 6).back(), 12230);
    EXPECT_EQ(phrase_draws("P:", 6).back(), 2232);
}

// Which byte pair a draw used: every even cursor whose pair, added to the library value
// x, gives the draw. The phrases below have distinct pairs, so there is one answer.
std::vector<int> cursors_matching(const std::string& kept, int16_t x, int16_t draw) {
    std::vector<int> found;
    for (size_t c = 0; c < kept.size(); c += 2) {
        const int y = static_cast<unsigned char>(kept[c]) << 8;
        const int z = c + 1 < kept.size() ? static_cast<signed char>(kept[c + 1]) : 0;
        int r = static_cast<int16_t>(static_cast<uint16_t>(x + y + z));
        r = r < 0 ? -r : r;
        if (r == 32768) r = 2232;
        if (r == draw) found.push_back(static_cast<int>(c));
    }
    return found;
}

std::vector<int> observed_cursors(const std::string& phrase, int count) {
    const std::string kept = phrase.substr(0, 254);
    const std::vector<int16_t> xs = library_draws(expected_seed(phrase), count);
    const std::vector<int16_t> draws = phrase_draws(phrase, count);
    std::vector<int> cursors;
    for (int k = 0; k < count; ++k) {
        const std::vector<int> found = cursors_matching(kept, xs[k], draws[k]);
        EXPECT_EQ(found.size(), 1u) << "draw " << k;
        cursors.push_back(found.empty() ? -1 : found.front());
    }
    return cursors;
}

// Bytes 1..254 in a scattered order, so no two byte pairs agree.
std::string distinct_bytes(size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) out.push_back(static_cast<char>(1 + (i * 97) % 254));
    return out;
}

TEST(random_test, cursor_walks_the_phrase_two_bytes_at_a_time) {
    struct Case {
        size_t length;
        std::vector<int> cursors;
    };
    const Case cases[] = {
        {1, {0, 0, 0, 0, 0}},          {3, {0, 0, 0, 0, 0}},       {4, {2, 0, 2, 0, 2, 0}},
        {5, {2, 0, 2, 0, 2, 0}},       {6, {2, 4, 0, 2, 4, 0, 2}}, {7, {2, 4, 0, 2, 4, 0, 2}},
        {9, {2, 4, 6, 0, 2, 4, 6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("phrase of " + std::to_string(c.length) + " bytes");
        EXPECT_EQ(observed_cursors(distinct_bytes(c.length), static_cast<int>(c.cursors.size())),
                  c.cursors);
    }
}

TEST(random_test, cursor_of_a_long_phrase_stops_at_byte_252_and_wraps) {
    // 300 bytes, 254 kept: 2, 4, ..., 252, 0, then the same again.
    std::vector<int> expected;
    for (int round = 0; round < 2; ++round) {
        for (int c = 2; c <= 252; c += 2) expected.push_back(c);
        expected.push_back(0);
    }
    expected.push_back(2);
    std::string phrase = distinct_bytes(254) + std::string(46, 'q');
    EXPECT_EQ(observed_cursors(phrase, static_cast<int>(expected.size())), expected);
}

TEST(random_test, bytes_after_the_254th_change_nothing) {
    const std::string common = distinct_bytes(254);
    const std::vector<int16_t> base = phrase_draws(common, 300);
    EXPECT_EQ(phrase_draws(common + "tail one", 300), base);
    EXPECT_EQ(phrase_draws(common + "another tail", 300), base);

    std::string changed = common;
    changed[253] = static_cast<char>(changed[253] ^ 0x01);  // the 254th byte still counts
    EXPECT_NE(phrase_draws(changed, 300), base);
}

TEST(random_test, seeding_again_restarts_the_stream) {
    const std::string phrase = phrase_of(2);
    const std::vector<int16_t> first = phrase_draws(phrase, 40);
    phrase_draws("something else entirely", 7);
    EXPECT_EQ(phrase_draws(phrase, 40), first);
}

TEST(random_test, draws_stay_in_range) {
    for (const std::string& phrase :
         {std::string("\x80\x80\x80\x80"), std::string("\xff"), distinct_bytes(254)}) {
        for (const int16_t d : phrase_draws(phrase, 1000)) {
            ASSERT_GE(d, 0);
            ASSERT_LE(d, 32767);
        }
    }
}

TEST(random_death_test, an_empty_phrase_fails_at_the_first_draw) {
    EXPECT_EXIT(
        {
            new_randomize("");
            new_random();
        },
        ::testing::ExitedWithCode(252), ::testing::Eq(std::string("\nnew_random error")));
}

}  // namespace
}  // namespace tembris
