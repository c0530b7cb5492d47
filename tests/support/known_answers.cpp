// Known-answer files and phrases.
#include "known_answers.h"

#include "program_run.h"

namespace tembris::testing {

std::filesystem::path vector_path(const std::string& name) { return test_data("vectors/" + name); }

std::string vector_file(const std::string& name) { return read_file(vector_path(name)); }

std::filesystem::path g_path(int groups, const std::string& kind) {
    return vector_path(std::string("g").append(std::to_string(groups)).append(".").append(kind));
}

std::string g_file(int groups, const std::string& kind) { return read_file(g_path(groups, kind)); }

std::string phrase_of(int groups) {
    std::string phrase = g_file(groups, "phrase");
    if (!phrase.empty() && phrase.back() == '\n') {
        phrase.pop_back();
    }
    return phrase;
}

}  // namespace tembris::testing
