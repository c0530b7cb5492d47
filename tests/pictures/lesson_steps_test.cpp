// The lesson's steppers: the worked block's 20 steps a group and the attack's 12, their
// sentences held against the records, the report's tables and the known answers at every
// group count; key generation's stages and the pictures a page lights.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "cipher/key_generation_stages.h"
#include "cipher/key_set_from_phrase.h"
#include "cipher_fixtures.h"
#include "cryptanalysis/attack_view.h"
#include "cryptanalysis/peeling_chain.h"
#include "picture_reading.h"
#include "pictures/attack_section.h"
#include "pictures/attack_steps.h"
#include "pictures/block_steps.h"
#include "pictures/key_matrices.h"
#include "pictures/lesson_figures.h"
#include "pictures/report_page.h"
#include "pictures/worked_block.h"

namespace tembris {
namespace {

using testing::expect_picture_holds;
using testing::model_file;
using testing::Picture;
using testing::pictures_with;
using testing::read_matrix_records;
using testing::read_pictures;
using testing::words_of;

int number(const std::ssub_match& m) { return std::stoi(m.str()); }

// Bit j of a block: bit j % 8 of byte j / 8.
int block_bit(const std::string& block, int j) {
    return (static_cast<uint8_t>(block[static_cast<size_t>(j / 8)]) >> (j % 8)) & 1;
}

int bit(const BitMatrix& v, int c) { return v.test_bit_set(0, static_cast<int16_t>(c)); }

std::vector<int16_t> lit_of(std::initializer_list<int> columns) {
    return std::vector<int16_t>(columns.begin(), columns.end());
}

// One record of the report's peeling table or of its attack table, as data attributes.
std::vector<std::smatch> rows_of(const std::string& page, const std::regex& row) {
    std::vector<std::smatch> found;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), row);
         it != std::sregex_iterator(); ++it) {
        found.push_back(*it);
    }
    return found;
}

class lesson_steps : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        C = key_set_from_phrase(groups(), testing::phrase_of(groups()));
        block = testing::vector_file("sample.plain").substr(0, bytes());
        worked =
            std::make_unique<WorkedBlock>(*C, std::vector<uint8_t>(block.begin(), block.end()));
    }
    int groups() const { return GetParam(); }
    int L() const { return 24 * groups(); }
    size_t bytes() const { return static_cast<size_t>(L() / 8); }
    std::unique_ptr<Crypto> C;
    std::string block;
    std::unique_ptr<WorkedBlock> worked;
};

TEST_P(lesson_steps, block_has_twenty_steps_a_group_encryption_first) {
    const std::vector<LessonStep> steps = block_steps(*worked);
    ASSERT_EQ(steps.size(), static_cast<size_t>(20 * groups()));
    EXPECT_EQ(block_step_count(static_cast<int16_t>(L())), 20 * groups());
    for (size_t k = 0; k < steps.size(); ++k) {
        const bool encryption = k < static_cast<size_t>(12 * groups());
        EXPECT_EQ(steps[k].number, static_cast<int16_t>(k + 1));
        EXPECT_EQ(steps[k].count, 20 * groups());
        EXPECT_EQ(steps[k].phase, encryption ? "encryption" : "peeling");
        EXPECT_EQ(steps[k].index, encryption ? k + 1 : k + 1 - 12 * groups());
        EXPECT_EQ(steps[k].lit_matrix, encryption ? "public_key_K" : "key_T_with_noise");
    }
}

// Every encryption sentence names the bits of the block, the row the pair mapping
// selects, and adds that row of the known public key: after the last step encrypted_text
// is the known ciphertext's first block.
TEST_P(lesson_steps, encryption_sentences_add_the_known_public_keys_rows) {
    const std::vector<LessonStep> steps = block_steps(*worked);
    const auto pub = read_matrix_records(model_file(groups(), ".pub"));
    ASSERT_EQ(pub.size(), 1u);
    const int width = pub[0].row_width;
    const std::regex sentence(
        "Step (\\d+) of (\\d+) \\(encryption (\\d+) of (\\d+)\\): bits (\\d+) and (\\d+) are "
        "([01]) and ([01]), so row (\\d+) \\(4 \u00d7 (\\d+) \\+ ([01]) \\+ 2 \u00d7 ([01])\\) of "
        "public_key_K is added to encrypted_text\\.");
    std::vector<uint16_t> sum(static_cast<size_t>(width), 0);
    for (int p = 0; p < 12 * groups(); ++p) {
        const LessonStep& s = steps[static_cast<size_t>(p)];
        SCOPED_TRACE(s.sentence);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(s.sentence, m, sentence));
        EXPECT_EQ(number(m[1]), p + 1);
        EXPECT_EQ(number(m[2]), 20 * groups());
        EXPECT_EQ(number(m[3]), p + 1);
        EXPECT_EQ(number(m[4]), 12 * groups());
        EXPECT_EQ(number(m[5]), 2 * p);
        EXPECT_EQ(number(m[6]), 2 * p + 1);
        const int first = block_bit(block, 2 * p);
        const int second = block_bit(block, 2 * p + 1);
        EXPECT_EQ(number(m[7]), first);
        EXPECT_EQ(number(m[8]), second);
        // Offset first + 2 x second under the pair mapping.
        const int row = 4 * p + first + 2 * second;
        EXPECT_EQ(number(m[9]), row);
        EXPECT_EQ(4 * number(m[10]) + number(m[11]) + 2 * number(m[12]), row);
        EXPECT_EQ(s.lit_rows, lit_of({row}));
        EXPECT_EQ(row, worked->selected_rows()[static_cast<size_t>(p)]);

        std::vector<int16_t> changed;
        for (int w = 0; w < width; ++w) {
            sum[static_cast<size_t>(w)] ^= pub[0].words[static_cast<size_t>(row * width + w)];
        }
        ASSERT_EQ(s.vectors.size(), 1u);
        const StepVector& v = s.vectors[0];
        EXPECT_EQ(v.name, "encrypted_text");
        EXPECT_EQ(words_of(*v.bits), sum);
        for (int c = 0; c < L(); ++c) {
            if ((pub[0].words[static_cast<size_t>(row * width + c / 16)] >> (c % 16)) & 1) {
                changed.push_back(static_cast<int16_t>(c));
            }
        }
        EXPECT_EQ(v.lit, changed) << "the bits the row changed";
    }
    BitMatrix known(1, static_cast<int16_t>(L()));
    testing::pack_block(known, model_file(groups(), ".cipher").substr(0, bytes()));
    EXPECT_EQ(sum, words_of(known));
}

// Every peeling sentence is a record of the report's peeling table, the bits it reads are
// those of intermediate_text as the step reads it, and the last step gives the block back.
TEST_P(lesson_steps, peeling_sentences_are_the_reports_peeling_table) {
    const std::vector<LessonStep> steps = block_steps(*worked);
    const int a = 8 * groups();
    const std::string page = report_page(*C, *worked);
    const auto table = rows_of(page, std::regex("<tr data-step=\"(\\d+)\" data-slots=\"([01]{3})\" "
                                                "data-offset=\"(\\d)\" data-inner-bit=\"([01])\" "
                                                "data-removed=\"(\\d+)\">"));
    ASSERT_EQ(table.size(), static_cast<size_t>(a));
    const std::regex sentence(
        "Step (\\d+) of (\\d+) \\(peeling (\\d+) of (\\d+)\\): triple (\\d+) reads ([01]), ([01]), "
        "([01]) at bits (\\d+), (\\d+) and (\\d+); (slot ([012]) differs|no slot differs), so "
        "offset ([0-3]) gives the pair \\(([01]), ([01])\\); bit (\\d+) of X is ([01]); row (\\d+) "
        "is removed\\.( .*)?");
    BitMatrix X(1, static_cast<int16_t>(a));
    for (int n = 0; n < a; ++n) {
        const LessonStep& s = steps[static_cast<size_t>(12 * groups() + n)];
        SCOPED_TRACE(s.sentence);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(s.sentence, m, sentence));
        EXPECT_EQ(number(m[1]), 12 * groups() + n + 1);
        EXPECT_EQ(number(m[3]), n + 1);
        EXPECT_EQ(number(m[4]), a);
        EXPECT_EQ(number(m[5]), n);
        EXPECT_EQ(number(table[static_cast<size_t>(n)][1]), n);
        EXPECT_EQ(m[6].str() + m[7].str() + m[8].str(), table[static_cast<size_t>(n)][2].str());
        EXPECT_EQ(number(m[9]), n);
        EXPECT_EQ(number(m[10]), a + n);
        EXPECT_EQ(number(m[11]), 2 * a + n);
        const int u = number(m[6]), v = number(m[7]), w = number(m[8]);
        const StepVector& read = s.vectors.at(0);
        EXPECT_EQ(read.name, "intermediate_text");
        EXPECT_EQ(bit(*read.bits, n), u);
        EXPECT_EQ(bit(*read.bits, a + n), v);
        EXPECT_EQ(bit(*read.bits, 2 * a + n), w);
        EXPECT_EQ(read.lit, lit_of({n, a + n, 2 * a + n}));
        // The slot that differs from the other two names the offset; none, offset 3.
        const int offset = v == w && u != v ? 0 : u == w && v != u ? 1 : u == v && w != u ? 2 : 3;
        EXPECT_EQ(number(m[14]), offset);
        EXPECT_EQ(m[12].str(), offset < 3 ? "slot " + std::to_string(offset) + " differs"
                                          : std::string("no slot differs"));
        EXPECT_EQ(number(table[static_cast<size_t>(n)][3]), offset);
        EXPECT_EQ(number(m[15]), offset & 1);
        EXPECT_EQ(number(m[16]), offset >> 1);
        EXPECT_EQ(number(m[17]), n);
        EXPECT_EQ(number(m[18]), 1 ^ u ^ v ^ w);
        EXPECT_EQ(number(table[static_cast<size_t>(n)][4]), 1 ^ u ^ v ^ w);
        EXPECT_EQ(number(m[19]), 4 * n + offset);
        EXPECT_EQ(number(table[static_cast<size_t>(n)][5]), 4 * n + offset);
        EXPECT_EQ(s.lit_rows, lit_of({4 * n + offset}));
        if ((1 ^ u ^ v ^ w) != 0) X.set_matrix_bit(0, static_cast<int16_t>(n));
        EXPECT_EQ(words_of(*s.vectors.at(1).bits), words_of(X)) << "X so far";
        EXPECT_EQ(s.vectors.at(1).lit, lit_of({n}));
        EXPECT_EQ(s.vectors.at(2).name, "resultant_text");
        EXPECT_EQ(bit(*s.vectors.at(2).bits, 2 * n), offset & 1);
        EXPECT_EQ(bit(*s.vectors.at(2).bits, 2 * n + 1), offset >> 1);
        EXPECT_EQ(s.vectors.at(2).lit, lit_of({2 * n, 2 * n + 1}));
        EXPECT_EQ(m[20].matched, n + 1 == a);
    }
    EXPECT_EQ(words_of(X), words_of(*worked->vector("X")));
    const LessonStep& last = steps.back();
    EXPECT_NE(
        last.sentence.find(" Then X \u00b7 A_inverse gives X_decoded, pairs " + std::to_string(a) +
                           " \u2026 " + std::to_string(12 * groups() - 1) +
                           " of resultant_text, and key_Jumble puts every pair back: "
                           "decrypted_text is the block again."),
        std::string::npos);
    ASSERT_EQ(last.vectors.size(), 4u);
    EXPECT_EQ(last.vectors[3].name, "decrypted_text");
    BitMatrix given(1, static_cast<int16_t>(L()));
    testing::pack_block(given, block);
    EXPECT_EQ(words_of(*last.vectors[3].bits), words_of(given));
}

// Every attack step names the row group the report's attack table peels, reads the
// coordinates the step shows, and gives that plaintext pair of the block.
TEST_P(lesson_steps, attack_sentences_are_the_reports_attack_table) {
    const std::optional<PeelingChain> chain = PeelingChain::find(*C->public_key_K);
    ASSERT_TRUE(chain.has_value());
    const std::vector<uint8_t> bytes_given(block.begin(), block.end());
    const AttackTrace trace = trace_attack(*chain, *worked->vector("encrypted_text"));
    const std::vector<LessonStep> steps = attack_steps(trace, bytes_given);
    ASSERT_EQ(steps.size(), static_cast<size_t>(12 * groups()));
    AttackSectionInput in;
    in.chain = &*chain;
    in.public_key_K = C->public_key_K;
    in.encrypted_text = worked->vector("encrypted_text");
    in.block = bytes_given;
    const std::string section = attack_section(in);  // the matches point into it
    const auto table =
        rows_of(section, std::regex("<tr data-step=\"(\\d+)\" data-group=\"(\\d+)\" "
                                    "data-rows-cancel=\"[01]\" data-bits=\"([01]{2})\" "
                                    "data-offset=\"(\\d)\">"));
    ASSERT_EQ(table.size(), steps.size());
    const std::regex sentence(
        "Step (\\d+) of (\\d+) \\(attack\\): row group (\\d+) reads ([01]) and ([01]) at "
        "coordinates (\\d+) and (\\d+), so offset ([0-3]) \\(([01]) \\+ 2 \u00d7 ([01])\\) gives "
        "pair (\\d+) of recovered_plain_text, bits (\\d+) and (\\d+); coordinates 0 \u2026 "
        "(\\d+) are recovered(, and d\\((\\d+), ([0-3])\\) (is zero: the later coordinates "
        "stay|leaves the later coordinates)\\.|: recovered_plain_text is the block again\\.)");
    for (int s = 0; s < 12 * groups(); ++s) {
        const LessonStep& step = steps[static_cast<size_t>(s)];
        const std::smatch& row = table[static_cast<size_t>(s)];
        SCOPED_TRACE(step.sentence);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(step.sentence, m, sentence));
        EXPECT_EQ(number(m[1]), s + 1);
        EXPECT_EQ(number(m[2]), 12 * groups());
        const int i = number(m[3]);
        EXPECT_EQ(i, number(row[2]));
        EXPECT_EQ(i, chain->peeled_group(static_cast<int16_t>(s)));
        EXPECT_EQ(m[4].str() + m[5].str(), row[3].str());
        EXPECT_EQ(number(m[6]), 2 * s);
        EXPECT_EQ(number(m[7]), 2 * s + 1);
        const int first = number(m[4]);
        const int second = number(m[5]);
        EXPECT_EQ(first, block_bit(block, 2 * i)) << "the pair of the block itself";
        EXPECT_EQ(second, block_bit(block, 2 * i + 1));
        EXPECT_EQ(number(m[8]), first + 2 * second);
        EXPECT_EQ(number(m[8]), number(row[4]));
        EXPECT_EQ(number(m[9]), first);
        EXPECT_EQ(number(m[10]), second);
        EXPECT_EQ(number(m[11]), i);
        EXPECT_EQ(number(m[12]), 2 * i);
        EXPECT_EQ(number(m[13]), 2 * i + 1);
        EXPECT_EQ(number(m[14]), 2 * s + 1);
        EXPECT_EQ(m[16].matched, s + 1 < 12 * groups());
        if (m[16].matched) {
            EXPECT_EQ(number(m[16]), i);
            EXPECT_EQ(number(m[17]), first + 2 * second);
            EXPECT_EQ(m[18].str() == "is zero: the later coordinates stay",
                      first + 2 * second == 0);
        }
        EXPECT_EQ(step.lit_matrix, "attack_view_of_public_key_K");
        EXPECT_EQ(step.lit_rows, lit_of({3 * s, 3 * s + 1, 3 * s + 2}));
        EXPECT_EQ(step.lit_columns, lit_of({2 * s, 2 * s + 1}));
        ASSERT_EQ(step.vectors.size(), 2u);
        EXPECT_EQ(step.vectors[0].name, "attack_coordinates");
        EXPECT_EQ(bit(*step.vectors[0].bits, 2 * s), first);
        EXPECT_EQ(bit(*step.vectors[0].bits, 2 * s + 1), second);
        EXPECT_EQ(step.vectors[0].lit, lit_of({2 * s, 2 * s + 1}));
        EXPECT_EQ(step.vectors[1].lit, lit_of({2 * i, 2 * i + 1}));
    }
    BitMatrix given(1, static_cast<int16_t>(L()));
    testing::pack_block(given, block);
    EXPECT_EQ(words_of(*steps.back().vectors[1].bits), words_of(given));
}

INSTANTIATE_TEST_SUITE_P(group_counts, lesson_steps, ::testing::Range(1, 6));

// A ciphertext the key did not make: the last sentences say the block did not come back.
TEST(lesson_steps_test, a_block_that_does_not_come_back_is_said_so) {
    const auto C = key_set_from_phrase(1, "one");
    const auto other = key_set_from_phrase(1, "another");
    const WorkedBlock worked(*C, {0x41, 0x42, 0x43});
    const std::optional<PeelingChain> chain = PeelingChain::find(*other->public_key_K);
    ASSERT_TRUE(chain.has_value());
    const AttackTrace trace = trace_attack(*chain, *worked.vector("encrypted_text"));
    const std::string last = attack_steps(trace, {0x41, 0x42, 0x43}).back().sentence;
    EXPECT_NE(last.find(": recovered_plain_text is not the block."), std::string::npos) << last;
}

// At 5 groups the default block's fifth step, word for word: bits 8 and 9 are the low
// bits of its second byte, 'E' = 0x45.
TEST(lesson_steps_test, a_sentence_word_for_word) {
    const auto C = key_set_from_phrase(5, testing::phrase_of(5));
    const WorkedBlock worked(*C, default_worked_block(120));
    const std::vector<LessonStep> steps = block_steps(worked);
    ASSERT_EQ(steps.size(), 100u);
    EXPECT_EQ(steps[4].sentence,
              "Step 5 of 100 (encryption 5 of 60): bits 8 and 9 are 1 and 0, so row 17 (4 \u00d7 4 "
              "+ 1 + 2 \u00d7 0) of public_key_K is added to encrypted_text.");
    EXPECT_EQ(steps[60].sentence.rfind("Step 61 of 100 (peeling 1 of 40): triple 0 reads ", 0), 0u);
    EXPECT_NE(steps[60].sentence.find(" at bits 0, 40 and 80; "), std::string::npos);
}

// Each stage of key generation shows its sentence, its matrix and, small beside it, the
// matrices it is made from, each picture holding every bit.
TEST(lesson_figures_test, key_stages_show_their_relation_and_matrices) {
    const auto C = key_set_from_phrase(2, testing::phrase_of(2));
    const auto stages = key_generation_stages();
    ASSERT_EQ(stages.size(), 13u);
    for (int16_t k = 0; k < 13; ++k) {
        const KeyGenerationStage& s = stages[static_cast<size_t>(k)];
        const std::string html = key_stage_html(*C, k);
        SCOPED_TRACE(s.name);
        const std::string n = std::to_string(k + 1);
        EXPECT_EQ(html.rfind("<section class=\"lesson-step\" data-stage=\"" + n +
                                 "\" data-stages=\"13\" data-key=\"" + std::string(s.name) +
                                 "\"><p class=\"step-sentence\">Stage " + n +
                                 " of 13: " + std::string(s.relation) + ".</p>",
                             0),
                  0u);
        const auto pictures = read_pictures(html);
        std::vector<std::string_view> shown = {s.name};
        for (const std::string_view from : s.from) {
            if (!from.empty()) shown.push_back(from);
        }
        ASSERT_EQ(pictures.size(), shown.size());
        for (size_t p = 0; p < shown.size(); ++p) {
            EXPECT_EQ(pictures[p].attributes.at("data-matrix"), shown[p]);
            expect_picture_holds(pictures[p], *key_matrix(*C, shown[p]), std::string(shown[p]));
        }
    }
    EXPECT_EQ(key_stage_html(*C, 13), "");
    EXPECT_EQ(key_stage_html(*C, -1), "");
}

// The matrix a stepper lights holds its bits and one hidden light a row (and a column);
// a step names the lights to turn on and marks its lit bits in the vectors it shows.
TEST(lesson_figures_test, lights_and_steps) {
    const auto C = key_set_from_phrase(1, testing::phrase_of(1));
    const std::string html = lit_matrix_html(*C, *C->public_key_K, "public_key_K", false);
    const auto pictures = read_pictures(html);
    ASSERT_EQ(pictures.size(), 1u);
    expect_picture_holds(pictures[0], *C->public_key_K, "public_key_K");
    const std::regex light("<rect class=\"light\" data-light-(row|column)=\"(\\d+)\" [^>]*/>");
    std::vector<int> rows;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), light);
         it != std::sregex_iterator(); ++it) {
        EXPECT_EQ((*it)[1], "row");
        EXPECT_NE(it->str().find(" visibility=\"hidden\""), std::string::npos);
        rows.push_back(std::stoi((*it)[2]));
    }
    ASSERT_EQ(rows.size(), 48u);
    for (int r = 0; r < 48; ++r) EXPECT_EQ(rows[static_cast<size_t>(r)], r);
    const std::optional<PeelingChain> chain = PeelingChain::find(*C->public_key_K);
    ASSERT_TRUE(chain.has_value());
    const auto view = attack_view(*chain);
    const std::string staircase = lit_matrix_html(*C, *view, "attack_view_of_public_key_K", true);
    EXPECT_NE(staircase.find("data-light-column=\"23\""), std::string::npos);
    EXPECT_NE(staircase.find("data-light-row=\"35\""), std::string::npos);
    EXPECT_EQ(staircase.find("data-light-row=\"36\""), std::string::npos);

    const WorkedBlock worked(*C, default_worked_block(24));
    const std::vector<LessonStep> steps = block_steps(worked);
    for (const size_t k : {size_t{0}, size_t{12}, steps.size() - 1}) {
        const LessonStep& s = steps[k];
        const std::string step = lesson_step_html(*C, s);
        std::string lit_rows;
        for (const int16_t r : s.lit_rows) {
            if (!lit_rows.empty()) lit_rows += ' ';
            lit_rows += std::to_string(r);
        }
        EXPECT_EQ(
            step.rfind("<section class=\"lesson-step\" data-step=\"" + std::to_string(s.number) +
                           "\" data-steps=\"20\" data-phase=\"" + s.phase +
                           "\" data-phase-step=\"" + std::to_string(s.index) +
                           "\" data-light-matrix=\"" + s.lit_matrix + "\" data-light-rows=\"" +
                           lit_rows + "\" data-light-columns=\"\"><p class=\"step-sentence\">" +
                           s.sentence + "</p>",
                       0),
            0u);
        const auto shown = read_pictures(step);
        ASSERT_EQ(shown.size(), s.vectors.size());
        for (size_t v = 0; v < shown.size(); ++v) {
            expect_picture_holds(shown[v], *s.vectors[v].bits, s.vectors[v].name);
            std::vector<int16_t> marked;
            for (const testing::Run& run : shown[v].marks)
                marked.push_back(static_cast<int16_t>(run.x));
            EXPECT_EQ(marked, s.vectors[v].lit) << s.vectors[v].name;
        }
    }
}

}  // namespace
}  // namespace tembris
