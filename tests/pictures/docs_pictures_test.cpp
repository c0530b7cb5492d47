// The pictures of docs/cipher.md are what the program writes today: remade by
// docs/make_pictures.sh, they must equal the committed files byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "program_run.h"

namespace tembris {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::run_program;
using testing::ScratchFolder;

const fs::path docs_folder = fs::path(TEMBRIS_SOURCE_DIR) / "docs";

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(docs_pictures_test, committed_pictures_are_what_show_writes) {
    ScratchFolder folder;
    const auto result = run_program(
        "/bin/bash",
        {(docs_folder / "make_pictures.sh").string(), TEMBRIS_BIN, folder.path().string()}, "",
        folder.path(), 120);
    ASSERT_EQ(result.status, 0) << result.err;
    const auto committed = names_in(docs_folder / "pictures");
    ASSERT_EQ(names_in(folder.path()), committed);
    EXPECT_EQ(committed.size(), 13u);
    for (const std::string& name : committed) {
        EXPECT_TRUE(read_file(folder / name) == read_file(docs_folder / "pictures" / name))
            << "docs/pictures/" << name
            << " differs from what tembris writes now: run docs/make_pictures.sh";
    }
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
