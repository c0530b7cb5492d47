// The report page: self-contained, every key matrix and traced vector bit for bit, the
// peeling readable from the page alone.
#include "pictures/report_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cipher/crypto.h"
#include "cipher/key_generation_stages.h"
#include "cipher_fixtures.h"
#include "picture_reading.h"
#include "pictures/key_matrices.h"
#include "random/key_phrase_source.h"

namespace tembris {
namespace {

using testing::expect_picture_holds;
using testing::matrix_of;
using testing::Picture;
using testing::pictures_with;
using testing::read_pictures;
using testing::words_of;

class report_page_test : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        C = std::make_unique<Crypto>(static_cast<int16_t>(24 * GetParam()));
        new_randomize(testing::phrase_of(GetParam()).c_str());
        C->GENERATE();
        worked = std::make_unique<WorkedBlock>(*C, default_worked_block(C->unpadded_length));
        page = report_page(*C, *worked);
        pictures = read_pictures(page);
    }
    const Picture& only(const std::string& attribute, const std::string& value) {
        const auto found = pictures_with(pictures, attribute, value);
        EXPECT_EQ(found.size(), 1u) << attribute << "=" << value;
        return found.empty() ? pictures.front() : *found.front();
    }
    std::unique_ptr<Crypto> C;
    std::unique_ptr<WorkedBlock> worked;
    std::string page;
    std::vector<Picture> pictures;
};

TEST_P(report_page_test, page_is_self_contained_and_says_what_it_holds) {
    EXPECT_EQ(
        page.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">", 0), 0u);
    EXPECT_EQ(page.substr(page.size() - 16), "</body>\n</html>\n");
    for (const char* outside :
         {"<script", "src=", "url(", "@import", "<link", "<img", "<iframe", "<object"}) {
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    }
    // The only address on the page is the SVG namespace, which loads nothing.
    const std::regex address("[a-z]+://[^\"]*");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), address);
         it != std::sregex_iterator(); ++it) {
        EXPECT_EQ(it->str(), "http://www.w3.org/2000/svg");
    }
    // Links lead only to pictures on the page itself, one to each.
    const std::regex link("href=\"([^\"]*)\"");
    std::set<std::string> targets;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), link);
         it != std::sregex_iterator(); ++it) {
        const std::string target = (*it)[1];
        ASSERT_EQ(target[0], '#') << target;
        EXPECT_NE(page.find(" id=\"" + target.substr(1) + "\""), std::string::npos) << target;
        EXPECT_TRUE(targets.insert(target).second) << target;
    }
    // The key matrices, the vectors, the selected rows and the peeling, and the attack.
    EXPECT_EQ(targets.size(), 13u + 10u + 2u + 1u);
    const std::string groups = std::to_string(GetParam());
    const std::string L = std::to_string(24 * GetParam());
    EXPECT_NE(page.find("Group count <strong data-groups=\"" + groups + "\">" + groups +
                        "</strong>, block length <strong data-block-length=\"" + L + "\">" + L +
                        " bits</strong>"),
              std::string::npos);
    EXPECT_NE(page.find("<p class=\"warning\">This page holds the private key: keep it as you "
                        "keep the key phrase.</p>"),
              std::string::npos);
    EXPECT_EQ(page.find("do not leave what decrypt() left"), std::string::npos);
}

// Every key matrix, in the order key generation builds them, with its name, dimensions
// and count of set bits, and its picture holding every bit.
TEST_P(report_page_test, every_key_matrix_in_build_order_bit_for_bit) {
    size_t previous = 0;
    for (const KeyMatrix& k : key_matrices()) {
        const std::string name(k.name);
        const BitMatrix& m = *(C.get()->*k.member);
        const std::string tag = "<figure id=\"" + name + "\" data-key=\"" + name + "\">";
        const size_t at = page.find(tag);
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_GT(at, previous) << name << " out of order";
        previous = at;
        int set = 0;
        for (int16_t r = 0; r < m.number_of_rows; ++r) {
            for (int16_t c = 0; c < m.number_of_columns; ++c) {
                set += m.test_bit_set(r, c);
            }
        }
        const std::string caption =
            "<figcaption><code>" + name + "</code>, " + std::to_string(m.number_of_rows) +
            " \u00d7 " + std::to_string(m.number_of_columns) + ", " + std::to_string(set) +
            " bits set. " + std::string(k.role) + "</figcaption><svg ";
        EXPECT_EQ(page.compare(at + tag.size(), caption.size(), caption), 0) << name;
        expect_picture_holds(only("data-matrix", name), m, name);
        // Under the picture, how key generation made it from the earlier matrices.
        const std::string relation = "</svg><p class=\"relation\">" +
                                     std::string(key_generation_stage(k.name)->relation) +
                                     "</p></figure>\n";
        EXPECT_EQ(page.find(relation, at), page.find("</svg>", at)) << name;
    }
    EXPECT_EQ(pictures_with(pictures, "data-matrix", "X").size(), 0u);
}

// Every vector of the worked block holds exactly what the block operations left, and
// the marked rows of public_key_K are the rows expanded_text selects.
TEST_P(report_page_test, worked_block_vectors_and_selected_rows) {
    EXPECT_NE(page.find("<code data-block=\"" + block_hex(worked->block()) + "\">"),
              std::string::npos);
    size_t previous = 0;
    for (const TracedVector& v : worked->vectors()) {
        const size_t at =
            page.find("<figure id=\"" + v.name + "\" data-traced=\"" + v.name + "\">");
        ASSERT_NE(at, std::string::npos) << v.name;
        EXPECT_GT(at, previous) << v.name;
        previous = at;
        expect_picture_holds(only("data-vector", v.name), *v.bits, v.name);
    }
    EXPECT_EQ(words_of(*matrix_of(only("data-vector", "decrypted_text"))),
              words_of(*matrix_of(only("data-vector", "unpadded_plain_text"))));

    const Picture& selection = only("data-selection", "public_key_K");
    expect_picture_holds(selection, *C->public_key_K, "selection");
    const auto expanded = matrix_of(only("data-vector", "expanded_text"));
    std::vector<int> set_bits;
    for (int16_t c = 0; c < expanded->number_of_columns; ++c) {
        if (expanded->test_bit_set(0, c)) {
            set_bits.push_back(c);
        }
    }
    std::vector<int> marked;
    for (const auto& run : selection.marks) {
        EXPECT_EQ(run.x, 0);
        EXPECT_EQ(run.width, C->unpadded_length);
        EXPECT_EQ(run.height, 1);
        marked.push_back(run.y);
    }
    EXPECT_EQ(marked, set_bits);
    EXPECT_EQ(set_bits.size(), static_cast<size_t>(C->unpadded_length / 2));
}

// From the page alone: step n reads triple n (marked) of intermediate_text as the
// previous step left it (reverted_text before the first); XORing the pictured row of
// key_T_with_noise out gives the next step's picture, and after the last step the
// pictured intermediate_text. The bits read, offset and row stand in the table row.
TEST_P(report_page_test, peeling_table_reads_step_by_step) {
    const int a = C->padded_length / 3;
    const std::regex row(
        "<tr data-step=\"(\\d+)\" data-slots=\"([01]{3})\" data-offset=\"(\\d)\" "
        "data-inner-bit=\"([01])\" data-removed=\"(\\d+)\">");
    auto before = matrix_of(only("data-vector", "reverted_text"));
    const auto X = matrix_of(only("data-vector", "X"));
    int steps = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), row);
         it != std::sregex_iterator(); ++it, ++steps) {
        const int n = std::stoi((*it)[1]);
        SCOPED_TRACE("step " + std::to_string(n));
        ASSERT_EQ(n, steps);
        const Picture& read = only("data-before-step", std::to_string(n));
        EXPECT_EQ(words_of(*matrix_of(read)), words_of(*before));
        ASSERT_EQ(read.marks.size(), 3u);
        for (int slot = 0; slot < 3; ++slot) {
            const auto& mark = read.marks[static_cast<size_t>(slot)];
            EXPECT_EQ(mark.x, slot * a + n);
            EXPECT_EQ(mark.width, 1);
        }
        const std::string slots = (*it)[2];
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_EQ(slots[static_cast<size_t>(slot)] - '0',
                      before->test_bit_set(0, static_cast<int16_t>(slot * a + n)));
        }
        const int offset = std::stoi((*it)[3]);
        const int inner = std::stoi((*it)[4]);
        EXPECT_EQ(inner, 1 ^ (slots[0] - '0') ^ (slots[1] - '0') ^ (slots[2] - '0'));
        EXPECT_EQ(inner, X->test_bit_set(0, static_cast<int16_t>(n)));
        const int removed = std::stoi((*it)[5]);
        EXPECT_EQ(removed, 4 * n + offset);
        const Picture& removed_row = only("data-removed-row", std::to_string(removed));
        const auto removed_bits = matrix_of(removed_row);
        for (int16_t c = 0; c < C->unpadded_length; ++c) {
            EXPECT_EQ(removed_bits->test_bit_set(0, c),
                      C->key_T_with_noise->test_bit_set(static_cast<int16_t>(removed), c));
        }
        auto after = std::make_unique<BitMatrix>(1, C->unpadded_length);
        for (int16_t c = 0; c < C->unpadded_length; ++c) {
            if (before->test_bit_set(0, c) != removed_bits->test_bit_set(0, c)) {
                after->set_matrix_bit(0, c);
            }
        }
        before = std::move(after);
    }
    EXPECT_EQ(steps, a);
    EXPECT_EQ(words_of(*before), words_of(*matrix_of(only("data-vector", "intermediate_text"))));
    EXPECT_EQ(words_of(*before), words_of(*C->intermediate_text));
}

// Every picture stands in a figure whose caption comes first and says something; a
// picture without words beside it is a puzzle.
TEST_P(report_page_test, every_picture_has_a_caption) {
    size_t figures = 0;
    for (size_t at = page.find("<svg "); at != std::string::npos; at = page.find("<svg ", at + 1)) {
        const size_t figure = page.rfind("<figure", at);
        ASSERT_NE(figure, std::string::npos);
        EXPECT_EQ(page.find("</figure>", figure), page.find("</figure>", at))
            << "picture outside a figure: " << page.substr(at, 120);
        const size_t caption = page.find("<figcaption>", figure);
        const size_t caption_end = page.find("</figcaption>", figure);
        ASSERT_LT(caption_end, at) << page.substr(figure, 200);
        const std::string text = std::regex_replace(
            page.substr(caption + 12, caption_end - caption - 12), std::regex("<[^>]*>"), "");
        EXPECT_GE(std::count(text.begin(), text.end(), ' '), 2) << "caption '" << text << "'";
        ++figures;
    }
    EXPECT_EQ(figures, pictures.size());
    // The vector that the peeling leaves says what it holds.
    const size_t intermediate = page.find("<figure id=\"intermediate_text\"");
    ASSERT_NE(intermediate, std::string::npos);
    EXPECT_NE(page.find("three times", intermediate), std::string::npos);
}

// The pictures whose columns are the three slots of the triples show where the slots meet,
// at a and 2a, and the others show no such lines.
TEST_P(report_page_test, slot_lines_at_a_and_2a_in_the_slot_pictures_alone) {
    const int a = C->padded_length / 3;
    const std::set<std::string> slotted = {"B",
                                           "A_expanded",
                                           "key_T_with_noise",
                                           "key_T_replaced",
                                           "reverted_text",
                                           "intermediate_text"};
    for (const Picture& p : pictures) {
        std::string name;
        for (const char* attribute : {"data-matrix", "data-vector"}) {
            if (p.attributes.count(attribute)) name = p.attributes.at(attribute);
        }
        const bool is_step =
            p.attributes.count("data-before-step") || p.attributes.count("data-removed-row");
        const std::string lines =
            "<line class=\"slot\" x1=\"" + std::to_string(a) + "\" y1=\"0\" x2=\"" +
            std::to_string(a) + "\" y2=\"" + std::to_string(p.rows) +
            "\"/><line class=\"slot\" x1=\"" + std::to_string(2 * a) + "\" y1=\"0\" x2=\"" +
            std::to_string(2 * a) + "\" y2=\"" + std::to_string(p.rows) + "\"/>";
        const bool expected =
            (slotted.count(name) && !p.attributes.count("data-selection")) || is_step;
        EXPECT_EQ(p.body.find(lines) != std::string::npos, expected) << name;
        if (!expected) {
            EXPECT_EQ(p.body.find("class=\"slot\""), std::string::npos) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(group_counts, report_page_test, ::testing::Range(1, 6));

}  // namespace
}  // namespace tembris
