// The trace of one block: known ciphertexts, the vectors the block operations leave, and
// the peeling step by step.
#include "pictures/worked_block.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "cipher/crypto.h"
#include "cipher_fixtures.h"
#include "picture_reading.h"
#include "program_run.h"
#include "random/key_phrase_source.h"

namespace tembris {
namespace {

using testing::model_file;
using testing::phrase_of;
using testing::unpack_block;
using testing::words_of;

std::vector<uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

TEST(worked_block_test, block_hex_is_exactly_the_block_in_hex_digits) {
    const struct {
        const char* hex;
        size_t bytes;
        bool valid;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"00ff7A", 3, true, {0x00, 0xff, 0x7a}},
        {"DEADbeef0102", 6, true, {0xde, 0xad, 0xbe, 0xef, 0x01, 0x02}},
        {"00ff7", 3, false, {}},     // odd count of digits
        {"00ff7a00", 3, false, {}},  // one byte too many
        {"00ff", 3, false, {}},      // one byte short
        {"", 3, false, {}},
        {"00fg7a", 3, false, {}},    // not a hex digit
        {"0x00ff", 3, false, {}},    // no prefix
        {"00 ff 7a", 3, false, {}},  // no separators
        {"-1ff7a", 3, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        const auto parsed = parse_block_hex(c.hex, c.bytes);
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(*parsed, c.expected);
            EXPECT_EQ(parse_block_hex(block_hex(*parsed), c.bytes), parsed);
        }
    }
    EXPECT_EQ(block_hex({0x00, 0x0f, 0xa0, 0xff}), "000fa0ff");
}

TEST(worked_block_test, default_block_is_the_start_of_the_example_text) {
    EXPECT_EQ(default_worked_block(24), bytes_of("TEM"));
    EXPECT_EQ(default_worked_block(120), bytes_of("TEMBRIS worked "));
}

TEST(worked_block_test, a_block_is_the_default_its_hex_or_refused_for_its_size) {
    EXPECT_EQ(worked_block_of(48, ""), bytes_of("TEMBRI"));
    EXPECT_EQ(worked_block_of(24, "41fF00"), (std::vector<uint8_t>{0x41, 0xff, 0x00}));
    EXPECT_EQ(worked_block_of(24, "41ff"), std::nullopt);
    EXPECT_EQ(worked_block_of(48, "41ff00"), std::nullopt);
    EXPECT_EQ(block_hex_needs(24), "exactly 3 bytes in hex (6 hex digits) for 1 group");
    EXPECT_EQ(block_hex_needs(120), "exactly 15 bytes in hex (30 hex digits) for 5 groups");
}

class worked_block : public ::testing::TestWithParam<int> {
  protected:
    int groups() const { return GetParam(); }
    int16_t L() const { return static_cast<int16_t>(24 * groups()); }
    size_t block_bytes() const { return static_cast<size_t>(L() / 8); }
};

// The first block of the known-answer plaintext under the known-answer key set gives
// the independent model's first ciphertext block, and decrypts back to the block.
TEST_P(worked_block, known_answer_block_encrypts_to_the_model_ciphertext) {
    Crypto C(L());
    new_randomize(phrase_of(groups()).c_str());
    C.GENERATE();
    const std::string plain = testing::read_file(testing::test_data("vectors/sample.plain"));
    const std::string block = plain.substr(0, block_bytes());
    const WorkedBlock worked(C, bytes_of(block));
    const auto bytes = static_cast<int>(block_bytes());
    EXPECT_EQ(unpack_block(*worked.vector("unpadded_plain_text"), bytes), block);
    EXPECT_EQ(unpack_block(*worked.vector("encrypted_text"), bytes),
              model_file(groups(), ".cipher").substr(0, block_bytes()));
    EXPECT_EQ(unpack_block(*worked.vector("decrypted_text"), bytes),
              model_file(groups(), ".decrypted").substr(0, block_bytes()));
    EXPECT_TRUE(worked.steps_agree());
}

// Every traced vector is word for word what a second object with the same key set
// holds after its own set_plain_text, encrypt() and decrypt() of the block.
TEST_P(worked_block, vectors_are_what_the_block_operations_leave) {
    std::mt19937 random(static_cast<uint32_t>(groups()));
    const std::string phrase = "worked " + std::to_string(groups());
    for (int trial = 0; trial < 4; ++trial) {
        std::vector<uint8_t> block(block_bytes());
        for (uint8_t& b : block) {
            b = static_cast<uint8_t>(trial == 0 ? 0 : trial == 1 ? 0xff : random());
        }
        Crypto C(L());
        new_randomize(phrase.c_str());
        C.GENERATE();
        const WorkedBlock worked(C, block);

        Crypto D(L());
        new_randomize(phrase.c_str());
        D.GENERATE();
        BitMatrix given(1, L());
        testing::pack_block(given, std::string(block.begin(), block.end()));
        D.set_plain_text(given);
        D.encrypt();
        const std::vector<std::pair<const char*, const BitMatrix*>> after_encrypt = {
            {"unpadded_plain_text", D.unpadded_plain_text},
            {"plain_text", D.plain_text},
            {"expanded_text", D.expanded_text},
            {"encrypted_text", D.encrypted_text}};
        for (const auto& [name, m] : after_encrypt) {
            ASSERT_NE(worked.vector(name), nullptr) << name;
            EXPECT_EQ(words_of(*worked.vector(name)), words_of(*m)) << name;
        }
        D.decrypt();
        const std::vector<std::pair<const char*, const BitMatrix*>> after_decrypt = {
            {"reverted_text", D.reverted_text},
            {"X", D.X},
            {"X_decoded", D.X_decoded},
            {"resultant_text", D.resultant_text},
            {"decrypted_text", D.decrypted_text}};
        for (const auto& [name, m] : after_decrypt) {
            ASSERT_NE(worked.vector(name), nullptr) << name;
            EXPECT_EQ(words_of(*worked.vector(name)), words_of(*m)) << name;
        }
        EXPECT_EQ(words_of(*worked.vector("decrypted_text")), words_of(given));
        std::vector<std::string> names;
        for (const TracedVector& v : worked.vectors()) {
            names.push_back(v.name);
        }
        EXPECT_EQ(names,
                  (std::vector<std::string>{"unpadded_plain_text", "plain_text", "expanded_text",
                                            "encrypted_text", "reverted_text", "intermediate_text",
                                            "X", "X_decoded", "resultant_text", "decrypted_text"}));
        EXPECT_EQ(worked.vector("intermediate"), nullptr);
        // The object is left as after an E and a D of this one block.
        EXPECT_EQ(words_of(*C.intermediate_text), words_of(*D.intermediate_text));
        EXPECT_EQ(words_of(*C.decrypted_text), words_of(*D.decrypted_text));
    }
}

// The rows that expanded_text selects: one in every group of four, and their XOR over
// public_key_K is the ciphertext.
TEST_P(worked_block, selected_rows_make_the_ciphertext) {
    Crypto C(L());
    new_randomize("selected rows");
    C.GENERATE();
    const WorkedBlock worked(C, default_worked_block(L()));
    const auto& rows = worked.selected_rows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(L() / 2));
    BitMatrix sum(1, L());
    for (size_t p = 0; p < rows.size(); ++p) {
        EXPECT_EQ(rows[p] / 4, static_cast<int16_t>(p));
        for (int16_t k = 0; k < sum.row_width; ++k) {
            sum.bm[k] ^= C.public_key_K->bm[rows[p] * C.public_key_K->row_width + k];
        }
    }
    EXPECT_EQ(words_of(sum), words_of(*worked.vector("encrypted_text")));
}

// Step n reads triple n of what step n - 1 left (reverted_text for n = 0), decodes it
// by the table, writes that offset's pair into resultant_text and removes row 4n + offset
// of key_T_with_noise; what the last step leaves is decrypt()'s intermediate_text.
TEST_P(worked_block, peeling_steps_follow_one_another) {
    Crypto C(L());
    new_randomize(phrase_of(groups()).c_str());
    C.GENERATE();
    const WorkedBlock worked(C, default_worked_block(L()));
    ASSERT_TRUE(worked.steps_agree());
    const int16_t a = static_cast<int16_t>(L() / 3);
    const auto& steps = worked.steps();
    ASSERT_EQ(steps.size(), static_cast<size_t>(a));
    BitMatrix state(1, L());
    testing::pack_block(state, unpack_block(*worked.vector("reverted_text"), L() / 8));
    const BitMatrix& X = *worked.vector("X");
    const BitMatrix& resultant = *worked.vector("resultant_text");
    // Slots (u, v, w) -> offset and X bit, as decryption's table has them.
    const std::map<std::string, std::pair<int, int>> table = {
        {"100", {0, 0}}, {"011", {0, 1}}, {"010", {1, 0}}, {"101", {1, 1}},
        {"001", {2, 0}}, {"110", {2, 1}}, {"111", {3, 0}}, {"000", {3, 1}}};
    for (int16_t n = 0; n < a; ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        const PeelingStep& s = steps[static_cast<size_t>(n)];
        EXPECT_EQ(s.triple, n);
        ASSERT_EQ(words_of(*s.before), words_of(state));
        // Triples before n already hold their X bit: later removals cannot reach back.
        for (int16_t t = 0; t < n; ++t) {
            for (int16_t slot = 0; slot < 3; ++slot) {
                EXPECT_EQ(state.test_bit_set(0, static_cast<int16_t>(slot * a + t)),
                          X.test_bit_set(0, t));
            }
        }
        std::string slots;
        for (int16_t slot = 0; slot < 3; ++slot) {
            const int16_t bit = state.test_bit_set(0, static_cast<int16_t>(slot * a + n));
            EXPECT_EQ(s.slots[slot], bit);
            slots += static_cast<char>('0' + bit);
        }
        EXPECT_EQ(s.offset, table.at(slots).first);
        EXPECT_EQ(s.inner_bit, table.at(slots).second);
        EXPECT_EQ(X.test_bit_set(0, n), s.inner_bit);
        EXPECT_EQ(resultant.test_bit_set(0, static_cast<int16_t>(2 * n)), s.offset & 1);
        EXPECT_EQ(resultant.test_bit_set(0, static_cast<int16_t>(2 * n + 1)), s.offset >> 1);
        EXPECT_EQ(s.removed_row, 4 * n + s.offset);
        ASSERT_EQ(s.removed->number_of_columns, L());
        for (int16_t c = 0; c < L(); ++c) {
            EXPECT_EQ(s.removed->test_bit_set(0, c),
                      C.key_T_with_noise->test_bit_set(s.removed_row, c));
            if (s.removed->test_bit_set(0, c)) {
                if (state.test_bit_set(0, c)) {
                    state.reset_matrix_bit(0, c);
                } else {
                    state.set_matrix_bit(0, c);
                }
            }
        }
    }
    EXPECT_EQ(words_of(state), words_of(*C.intermediate_text));
    EXPECT_EQ(words_of(state), words_of(*worked.vector("intermediate_text")));
}

INSTANTIATE_TEST_SUITE_P(group_counts, worked_block, ::testing::Range(1, 6));

}  // namespace
}  // namespace tembris
