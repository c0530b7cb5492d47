// The pictures of docs/cipher.md are what the program writes today: remade by
// docs/make_pictures.sh, they must equal the committed files byte for byte.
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
using testing::names_in;
using testing::read_file;

TEST(docs_pictures_test, committed_pictures_are_what_show_writes) {
    const auto committed = expect_remade_as_committed("make_pictures.sh", "pictures");
    EXPECT_EQ(committed.size(), 13u);
}

// The document shows every committed picture, and names none that is missing.
TEST(docs_pictures_test, cipher_document_shows_every_picture) {
    const std::string text = read_file(docs_folder / "cipher.md");
    const std::regex image(R"re(!\[([A-Za-z_]+)\]\(pictures/([A-Za-z_]+)\.svg\))re");
    std::set<std::string> shown;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), image);
         it != std::sregex_iterator(); ++it) {
        EXPECT_EQ((*it)[1], (*it)[2]);
        shown.insert((*it)[2].str() + ".svg");
    }
    EXPECT_EQ(shown, names_in(docs_folder / "pictures"));
}

}  // namespace
}  // namespace tembris
