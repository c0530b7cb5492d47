// The known-answer sets of tests/data/vectors: their files and their phrases.
#pragma once

#include <filesystem>
#include <string>

namespace tembris::testing {

// A file of the vectors by its name, e.g. "sample.plain".
std::filesystem::path vector_path(const std::string& name);
std::string vector_file(const std::string& name);

// The known-answer file of one group count: g_path(2, "pub") is g2.pub.
std::filesystem::path g_path(int groups, const std::string& kind);
std::string g_file(int groups, const std::string& kind);

// The known-answer key phrase for a group count, without its line end.
std::string phrase_of(int groups);

}  // namespace tembris::testing
