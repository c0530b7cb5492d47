// Pictures of single matrices: the exact file form, and every key matrix bit for bit.
#include "pictures/matrix_svg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>

#include "cipher/crypto.h"
#include "cipher_fixtures.h"
#include "picture_reading.h"
#include "pictures/key_matrices.h"
#include "program_run.h"
#include "random/key_phrase_source.h"

namespace tembris {
namespace {

using testing::expect_picture_holds;
using testing::model_file;
using testing::phrase_of;
using testing::Picture;
using testing::read_matrix_records;
using testing::read_pictures;

PictureLabel label_of(const std::string& name) {
    PictureLabel label;
    label.name = name;
    return label;
}

// A 2 x 30 matrix with runs that start at column 0, end at the last column, cross the
// word boundary at 16 and stand alone: the whole file, byte for byte.
TEST(matrix_svg_test, small_matrix_file_is_exact) {
    BitMatrix m(2, 30);
    for (int16_t c : {0, 1, 2, 14, 15, 16, 17, 29}) {
        m.set_matrix_bit(0, c);
    }
    m.set_matrix_bit(1, 5);
    m.bm[1] = static_cast<BitMatrixType>(m.bm[1] | 0xC000);  // padding: not elements, not drawn
    // 20 pixels a bit; one bit of margin left for the row numbers, one above for the
    // column numbers and one more above for the title, which a standalone file shows.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-1 -2 31 4\" "
        "data-matrix=\"key_M\" width=\"620\" height=\"80\" data-rows=\"2\" "
        "data-columns=\"30\" data-set-bits=\"9\" style=\"max-width:100%;height:auto\" "
        "shape-rendering=\"crispEdges\" role=\"img\"><title>key_M: 2 \u00d7 30, 9 bits set"
        "</title><text class=\"title\" x=\"-1\" y=\"-1.348\" fill=\"#1b2a41\" "
        "font-family=\"sans-serif\" font-size=\"0.65\">key_M: 2 \u00d7 30, 9 bits set</text>"
        "<rect class=\"background\" width=\"30\" height=\"2\" fill=\"#fbfaf5\"/>"
        "<g class=\"bits\" fill=\"#1b2a41\">"
        "<rect x=\"0\" y=\"0\" width=\"3\" height=\"1\"/>"
        "<rect x=\"14\" y=\"0\" width=\"4\" height=\"1\"/>"
        "<rect x=\"29\" y=\"0\" width=\"1\" height=\"1\"/>"
        "<rect x=\"5\" y=\"1\" width=\"1\" height=\"1\"/></g>"
        "<path class=\"grid\" d=\"M24 0V2\" fill=\"none\" stroke=\"#e4572e\" "
        "stroke-opacity=\"0.8\" stroke-width=\"1\" vector-effect=\"non-scaling-stroke\"/>"
        "<rect class=\"frame\" width=\"30\" height=\"2\" fill=\"none\" stroke=\"#555\" "
        "stroke-width=\"1\" vector-effect=\"non-scaling-stroke\"/>"
        "<g class=\"numbers\" fill=\"#666\" font-family=\"sans-serif\" font-size=\"0.5\">"
        "<text x=\"0\" y=\"-0.15\">0</text><text x=\"24\" y=\"-0.15\">24</text>"
        "<text x=\"-0.15\" y=\"0.4\" text-anchor=\"end\">0</text></g></svg>\n";
    EXPECT_EQ(matrix_svg_document(m, label_of("key_M")), expected);

    testing::ScratchFolder folder;
    const auto file = folder / "key_M.svg";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(write_matrix_svg(out, m, label_of("key_M")));
    std::fclose(out);
    EXPECT_EQ(testing::read_file(file), expected);
}

// Marked rows and columns lie behind the bits, outside the bits group.
TEST(matrix_svg_test, marks_lie_behind_the_bits) {
    BitMatrix m(2, 3);
    m.set_matrix_bit(1, 0);
    m.set_matrix_bit(1, 1);
    PictureLabel label = label_of("public_key_K");
    label.attribute = "data-selection";
    label.marked_rows = {1};
    label.marked_columns = {0, 2};
    const std::string svg = matrix_svg_element(m, label);
    EXPECT_NE(svg.find("<g class=\"marks\" fill=\"#f5a623\"><rect x=\"0\" y=\"1\" width=\"3\" "
                       "height=\"1\"/><rect x=\"0\" y=\"0\" width=\"1\" height=\"2\"/><rect "
                       "x=\"2\" y=\"0\" width=\"1\" height=\"2\"/></g><g class=\"bits\""),
              std::string::npos)
        << svg;
    const auto pictures = read_pictures(svg);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].attributes.at("data-selection"), "public_key_K");
    EXPECT_EQ(pictures[0].marks.size(), 3u);
    expect_picture_holds(pictures[0], m, "marked");
}

// The lights a page turns on: hidden, one across each row and one down each column,
// after the marks and before the bits, so that a lit set bit stays dark; none unless asked.
TEST(matrix_svg_test, lights_lie_hidden_behind_the_bits) {
    BitMatrix m(2, 3);
    m.set_matrix_bit(0, 2);
    PictureLabel label = label_of("attack_view_of_public_key_K");
    label.marked_columns = {1};
    EXPECT_EQ(matrix_svg_element(m, label).find("class=\"light"), std::string::npos);
    label.light_rows = true;
    label.light_columns = true;
    const std::string svg = matrix_svg_element(m, label);
    EXPECT_NE(svg.find("height=\"2\"/></g><g class=\"lights\" fill=\"#f5a623\">"
                       "<rect class=\"light\" data-light-row=\"0\" x=\"0\" y=\"0\" width=\"3\" "
                       "height=\"1\" visibility=\"hidden\"/>"
                       "<rect class=\"light\" data-light-row=\"1\" x=\"0\" y=\"1\" width=\"3\" "
                       "height=\"1\" visibility=\"hidden\"/>"
                       "<rect class=\"light\" data-light-column=\"0\" x=\"0\" y=\"0\" width=\"1\" "
                       "height=\"2\" visibility=\"hidden\"/>"
                       "<rect class=\"light\" data-light-column=\"1\" x=\"1\" y=\"0\" width=\"1\" "
                       "height=\"2\" visibility=\"hidden\"/>"
                       "<rect class=\"light\" data-light-column=\"2\" x=\"2\" y=\"0\" width=\"1\" "
                       "height=\"2\" visibility=\"hidden\"/></g><g class=\"bits\""),
              std::string::npos)
        << svg;
    const auto pictures = read_pictures(svg);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].marks.size(), 1u);
    expect_picture_holds(pictures[0], m, "lit");
}

// All zero, all one, a single bit in a corner: no rect, one rect per row, one rect.
TEST(matrix_svg_test, empty_full_and_corner_matrices) {
    BitMatrix zero(3, 17);
    BitMatrix ones(3, 17);
    BitMatrix corner(3, 17);
    for (int16_t r = 0; r < 3; ++r) {
        for (int16_t c = 0; c < 17; ++c) {
            ones.set_matrix_bit(r, c);
        }
    }
    corner.set_matrix_bit(2, 16);
    const struct {
        const BitMatrix& m;
        size_t runs;
    } cases[] = {{zero, 0}, {ones, 3}, {corner, 1}};
    for (const auto& c : cases) {
        const auto pictures = read_pictures(matrix_svg_element(c.m, label_of("B")));
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].bits.size(), c.runs);
        expect_picture_holds(pictures[0], c.m, "B");
    }
}

// The viewBox's four numbers.
std::vector<double> view_box_of(const Picture& p) {
    std::vector<double> box;
    std::istringstream in(p.attributes.at("viewBox"));
    for (double v = 0; in >> v;) box.push_back(v);
    return box;
}

// A matrix's bits are square, at least 4 screen pixels and its longer side at most 1200;
// a vector's cells are 12 pixels tall and 2 to 12 wide, the vector at most 900 wide (a
// window of 1024 shows it whole); at every size the key set has, from a 1 x 8 X to the
// 240 x 120 public key at five groups.
TEST(matrix_svg_test, screen_size_keeps_bits_visible_and_fits) {
    const int16_t shapes[][2] = {{1, 8},     {8, 8},     {12, 16},   {1, 48},  {24, 24},  {1, 240},
                                 {240, 120}, {160, 120}, {120, 120}, {300, 2}, {1, 1000}, {2, 2}};
    for (const auto& shape : shapes) {
        BitMatrix m(shape[0], shape[1]);
        const auto pictures = read_pictures(matrix_svg_element(m, label_of("A")));
        ASSERT_EQ(pictures.size(), 1u);
        const Picture& p = pictures[0];
        SCOPED_TRACE(std::to_string(shape[0]) + " x " + std::to_string(shape[1]));
        ASSERT_EQ(p.rows, shape[0]) << "the viewBox holds 0 0 C R";
        ASSERT_EQ(p.columns, shape[1]);
        const std::vector<double> box = view_box_of(p);
        ASSERT_EQ(box.size(), 4u);
        const double across = std::stod(p.attributes.at("width")) / box[2];
        const double down = std::stod(p.attributes.at("height")) / box[3];
        if (shape[0] == 1) {
            EXPECT_EQ(down, 12.0);
            EXPECT_GE(across, 2.0);
            EXPECT_LE(across, 12.0);
            EXPECT_TRUE(across * shape[1] <= 900 || across == 2.0) << across;
            EXPECT_EQ(p.attributes.count("preserveAspectRatio") == 1 &&
                          p.attributes.at("preserveAspectRatio") == "none",
                      across != 12.0);
        } else {
            EXPECT_EQ(across, down) << "bits are square";
            EXPECT_GE(across, 4.0);
            EXPECT_LE(across, 20.0);
            EXPECT_TRUE(across * std::max(shape[0], shape[1]) <= 1200 || across == 4.0);
            EXPECT_EQ(p.attributes.count("preserveAspectRatio"), 0u);
        }
        // On a narrower page the picture shrinks in proportion.
        EXPECT_EQ(p.attributes.at("style"), "max-width:100%;height:auto");
    }
}

// The text elements of a group of the picture, in order: "x y text".
std::vector<std::string> texts_of(const std::string& svg, const std::string& group) {
    std::vector<std::string> texts;
    const size_t start = svg.find("<g class=\"" + group + "\"");
    if (start == std::string::npos) return texts;
    const std::string inside = svg.substr(start, svg.find("</g>", start) - start);
    const std::regex text(R"re(<text x="([-0-9.]+)" y="([-0-9.]+)"[^>]*>([^<]*)</text>)re");
    for (auto it = std::sregex_iterator(inside.begin(), inside.end(), text);
         it != std::sregex_iterator(); ++it) {
        texts.push_back((*it)[3]);
    }
    return texts;
}

// Row and column numbers every 24 bits, outside the bits and outside 0 0 C R; slot lines
// at a and 2a where asked for; the matrix itself as before.
TEST(matrix_svg_test, numbers_every_24_bits_and_slot_lines_lie_outside_the_bits) {
    BitMatrix m(50, 100);
    m.set_matrix_bit(0, 0);
    m.set_matrix_bit(49, 99);
    PictureLabel label = label_of("B");
    label.slot_width = 30;
    const std::string svg = matrix_svg_element(m, label);
    const auto pictures = read_pictures(svg);
    ASSERT_EQ(pictures.size(), 1u);
    expect_picture_holds(pictures[0], m, "B");
    EXPECT_EQ(texts_of(svg, "numbers"),
              (std::vector<std::string>{"0", "24", "48", "72", "96", "0", "24", "48"}));
    const std::vector<double> box = view_box_of(pictures[0]);
    EXPECT_LT(box[0], 0) << "room left of column 0 for the row numbers";
    EXPECT_LT(box[1], 0) << "room above row 0 for the column numbers";
    EXPECT_NE(svg.find("<line class=\"slot\" x1=\"30\" y1=\"0\" x2=\"30\" y2=\"50\"/>"
                       "<line class=\"slot\" x1=\"60\" y1=\"0\" x2=\"60\" y2=\"50\"/>"),
              std::string::npos)
        << svg.substr(svg.find("</g>"));
    EXPECT_GT(svg.find("<g class=\"slots\""), svg.find("<g class=\"bits\""))
        << "the slot lines are drawn over the bits";
    EXPECT_EQ(svg.find("class=\"slot\""), svg.rfind("class=\"slot\"", svg.find("x1=\"30\"")));

    // No slot lines unless asked; a vector has column numbers only.
    EXPECT_EQ(matrix_svg_element(m, label_of("key_M")).find("slot"), std::string::npos);
    BitMatrix v(1, 48);
    PictureLabel vector = label_of("reverted_text");
    vector.attribute = "data-vector";
    vector.slot_width = 16;
    const std::string vector_svg = matrix_svg_element(v, vector);
    EXPECT_EQ(texts_of(vector_svg, "numbers"), (std::vector<std::string>{"0", "24"}));
    EXPECT_NE(vector_svg.find("<line class=\"slot\" x1=\"16\" y1=\"0\" x2=\"16\" y2=\"1\"/>"
                              "<line class=\"slot\" x1=\"32\" y1=\"0\" x2=\"32\" y2=\"1\"/>"),
              std::string::npos);
}

// A standalone file shows its caption as visible text, not only as the <title> a tool tip
// shows; a picture within a page leaves the caption to the page.
TEST(matrix_svg_test, a_standalone_picture_shows_its_title) {
    BitMatrix m(24, 24);
    PictureLabel label = label_of("key_I");
    label.caption = "key_I & friends";
    const std::string document = matrix_svg_document(m, label);
    EXPECT_NE(document.find("<title>key_I &amp; friends</title><text class=\"title\" "),
              std::string::npos);
    EXPECT_NE(document.find(">key_I &amp; friends</text>"), std::string::npos);
    EXPECT_EQ(matrix_svg_element(m, label).find("class=\"title\""), std::string::npos);
    // A caption longer than a narrow picture widens the box rather than being cut off.
    BitMatrix x(1, 8);
    PictureLabel narrow = label_of("X: the bits collected by the peeling, one per triple");
    const auto pictures = read_pictures(matrix_svg_document(x, narrow));
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_GE(std::stod(pictures[0].attributes.at("width")), narrow.name.size() * 7.0);
}

class key_set_pictures : public ::testing::TestWithParam<int> {};

// Every key matrix of a generated key set, at every group count, bit for bit.
TEST_P(key_set_pictures, every_key_matrix_holds_its_bits) {
    const int groups = GetParam();
    Crypto C(static_cast<int16_t>(24 * groups));
    new_randomize(("pictures " + std::to_string(groups)).c_str());
    C.GENERATE();
    for (const KeyMatrix& k : key_matrices()) {
        const auto pictures =
            read_pictures(matrix_svg_document(*(C.*k.member), label_of(std::string(k.name))));
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].attributes.at("data-matrix"), k.name);
        EXPECT_EQ(pictures[0].attributes.at("shape-rendering"), "crispEdges");
        expect_picture_holds(pictures[0], *(C.*k.member), std::string(k.name));
    }
}

// The pictures of a known-answer key set show exactly the matrices that the independent
// model wrote into its key files: public_key_K from gN.pub; key_M_inverse,
// key_T_with_noise and key_Jumble from gN.priv.
TEST_P(key_set_pictures, known_answer_key_files_match_the_pictures) {
    const int groups = GetParam();
    Crypto C(static_cast<int16_t>(24 * groups));
    new_randomize(phrase_of(groups).c_str());
    C.GENERATE();
    const auto pub = read_matrix_records(model_file(groups, ".pub"));
    const auto priv = read_matrix_records(model_file(groups, ".priv"));
    ASSERT_EQ(pub.size(), 1u);
    ASSERT_EQ(priv.size(), 4u);
    const struct {
        const char* name;
        const testing::MatrixRecord& record;
    } cases[] = {{"public_key_K", pub[0]},
                 {"key_M_inverse", priv[1]},
                 {"key_T_with_noise", priv[2]},
                 {"key_Jumble", priv[3]}};
    for (const auto& c : cases) {
        BitMatrix expected(c.record.rows, c.record.columns);
        ASSERT_EQ(c.record.words.size(), static_cast<size_t>(expected.matrix_size));
        for (size_t k = 0; k < c.record.words.size(); ++k) {
            expected.bm[k] = c.record.words[k];
        }
        const auto pictures =
            read_pictures(matrix_svg_document(*key_matrix(C, c.name), label_of(c.name)));
        ASSERT_EQ(pictures.size(), 1u);
        expect_picture_holds(pictures[0], expected,
                             std::string(c.name) + " of g" + std::to_string(groups));
    }
}

INSTANTIATE_TEST_SUITE_P(group_counts, key_set_pictures, ::testing::Range(1, 6));

TEST(key_matrices_test, names_in_build_order_and_unknown_names) {
    const char* expected[] = {"key_Jumble",
                              "replacement_rows",
                              "key_M",
                              "key_M_inverse",
                              "key_I",
                              "B",
                              "A",
                              "A_inverse",
                              "A_expanded",
                              "key_T_with_noise",
                              "key_T_replaced",
                              "key_T_to_be_jumbled",
                              "public_key_K"};
    ASSERT_EQ(key_matrices().size(), std::size(expected));
    Crypto C(48);
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(key_matrices()[i].name, expected[i]);
        EXPECT_EQ(key_matrix(C, expected[i]), C.*key_matrices()[i].member);
        EXPECT_FALSE(key_matrices()[i].role.empty());
    }
    EXPECT_EQ(key_matrix(C, "X"), nullptr);
    EXPECT_EQ(key_matrix(C, "Work_M"), nullptr);
    EXPECT_EQ(key_matrix(C, "key_m"), nullptr);
}

}  // namespace
}  // namespace tembris
