// The documents' committed pictures against what their script makes with the program now.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "program_run.h"

namespace tembris::testing {

inline const std::filesystem::path docs_folder = std::filesystem::path(TEMBRIS_SOURCE_DIR) / "docs";

inline std::set<std::string> names_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Runs docs/SCRIPT into a scratch folder and expects exactly the files of docs/FOLDER, byte
// for byte; gives back their names.
inline std::set<std::string> expect_remade_as_committed(const std::string& script,
                                                        const std::string& folder_name) {
    ScratchFolder folder;
    const auto result = run_program(
        "/bin/bash", {(docs_folder / script).string(), TEMBRIS_BIN, folder.path().string()}, "",
        folder.path(), 120);
    EXPECT_EQ(result.status, 0) << result.err;
    const auto committed = names_in(docs_folder / folder_name);
    EXPECT_EQ(names_in(folder.path()), committed);
    if (::testing::Test::HasFailure()) {
        return committed;
    }
    for (const std::string& name : committed) {
        EXPECT_TRUE(read_file(folder.path() / name) == read_file(docs_folder / folder_name / name))
            << "docs/" << folder_name << "/" << name
            << " differs from what tembris writes now: run docs/" << script;
    }
    return committed;
}

}  // namespace tembris::testing
