// The pictures of docs/attack.md are what the program writes today from the sample key
// set's public key alone: remade by docs/make_attack_pictures.sh, they must equal the
// committed files byte for byte, and the document shows each of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "committed_pictures.h"

namespace tembris {
namespace {

using testing::docs_folder;
using testing::expect_remade_as_committed;
using testing::read_file;

TEST(attack_docs_test, committed_pictures_are_what_show_writes_from_the_public_key) {
    const auto committed = expect_remade_as_committed("make_attack_pictures.sh", "attack_pictures");
    EXPECT_EQ(committed, (std::set<std::string>{"attack_view_of_public_key_K.svg"}));
}

// The staircase: every rect of rows 3s ... 3s + 2 starts at column 2s or later, and each
// row has a bit in column 2s or 2s + 1 (its pair value is not zero).
TEST(attack_docs_test, the_committed_view_is_a_staircase) {
    const std::string svg =
        read_file(docs_folder / "attack_pictures" / "attack_view_of_public_key_K.svg");
    const auto bits = svg.find("<g class=\"bits\"");
    ASSERT_NE(bits, std::string::npos);
    const std::string group = svg.substr(bits, svg.find("</g>", bits) - bits);
    const std::regex rect(R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="1"/>)re");
    std::set<int> rows_on_their_step;
    int rects = 0;
    for (auto it = std::sregex_iterator(group.begin(), group.end(), rect);
         it != std::sregex_iterator(); ++it, ++rects) {
        const int x = std::stoi((*it)[1]);
        const int y = std::stoi((*it)[2]);
        const int s = y / 3;
        EXPECT_GE(x, 2 * s) << "row " << y;
        if (x <= 2 * s + 1) {
            rows_on_their_step.insert(y);
        }
    }
    EXPECT_GT(rects, 72);
    EXPECT_EQ(rows_on_their_step.size(), 72u);  // 3 L / 2 rows at L = 48
}

TEST(attack_docs_test, the_document_shows_the_view_beside_the_public_key) {
    const std::string text = read_file(docs_folder / "attack.md");
    EXPECT_NE(text.find("![public_key_K](pictures/public_key_K.svg)"), std::string::npos);
    EXPECT_NE(text.find("![attack_view_of_public_key_K]"
                        "(attack_pictures/attack_view_of_public_key_K.svg)"),
              std::string::npos);
}

}  // namespace
}  // namespace tembris
