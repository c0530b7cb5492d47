// Runs `tembris COMMAND ...` in a scratch folder, and what the command-line tests share.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "known_answers.h"
#include "program_run.h"

namespace tembris::testing {

inline ProgramResult tembris_cli(const std::vector<std::string>& arguments,
                                 const std::filesystem::path& folder,
                                 const std::string& input = "") {
    return run_program(TEMBRIS_BIN, arguments, input, folder);
}

// Every name in the folder, sorted.
inline std::vector<std::string> folder_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A failure as the command line reports it: one line on the error stream that starts
// "tembris: ", nothing on standard output.
inline bool is_one_failure_line(const ProgramResult& r) {
    return r.out.empty() && r.err.rfind("tembris: ", 0) == 0 &&
           r.err.find('\n') == r.err.size() - 1;
}

// A usage failure: status 2 and exactly one line "tembris: ...".
inline bool is_usage_failure(const ProgramResult& r) {
    return r.status == 2 && is_one_failure_line(r);
}

inline std::string bytes_of_size(size_t size, unsigned seed = 7) {
    std::string bytes(size, '\0');
    unsigned state = seed;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

}  // namespace tembris::testing
