// The command line's argument handling and its commands under arbitrary argument lists.
#include "fuzz/arguments_fuzz.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_main.h"
#include "cli/terminal_prompt.h"
#include "fuzz/dialogue_fuzz.h"
#include "fuzz/process_end_throws.h"

namespace tembris::fuzz {

namespace {

namespace fs = std::filesystem;

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// Declared once, as the program declares it; every run starts from the defaults.
CommandLine& command_line() {
    static CommandLine kept("fuzz");
    return kept;
}

std::string phrase_of(int groups) { return "fuzzed phrase " + std::to_string(groups); }

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Phrase files, and framed ciphertexts of p made once by the command itself.
const std::vector<std::pair<std::string, std::string>>& own_files() {
    static const std::vector<std::pair<std::string, std::string>> files = [] {
        std::vector<std::pair<std::string, std::string>> made;
        for (int g = 1; g <= 5; ++g) {
            const std::string gs = std::to_string(g);
            std::ofstream("ph" + gs) << phrase_of(g) << "\n";
            made.emplace_back("ph" + gs, bytes_of("ph" + gs));
            const std::vector<std::string> line = {
                "tembris", "encrypt", "-g", gs, "--phrase-file", "ph" + gs, "-o", "f" + gs, "p"};
            std::vector<const char*> argv;
            for (const std::string& a : line) {
                argv.push_back(a.c_str());
            }
            require(command_line().run(static_cast<int>(argv.size()), argv.data()) == 0);
            made.emplace_back("f" + gs, bytes_of("f" + gs));
        }
        return made;
    }();
    return files;
}

void lay_out_all() {
    lay_out_files();
    for (const auto& [name, bytes] : own_files()) {
        std::ofstream(name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

// A file left open takes the lowest free descriptor, so the next one found moves on:
// far cheaper than counting /proc/self/fd on every run.
int lowest_free_descriptor() {
    const int probe = ::dup(0);
    ::close(probe);
    return probe;
}

// Temporary files appear only for outputs named on the command line.
bool leaves_a_temporary_file() {
    for (const auto& entry : fs::directory_iterator(".")) {
        if (entry.path().filename().string().rfind(".tembris-tmp-", 0) == 0) {
            return true;
        }
    }
    return false;
}

// Whether a run that succeeded may have replaced a laid-out file, so they are laid out
// again; a failed run leaves every target as it was.
bool names_an_output(const std::vector<std::string>& arguments) {
    for (const std::string& a : arguments) {
        if (a.rfind("-o", 0) == 0 || a.rfind("--o", 0) == 0 ||
            a.rfind("--private-key-out", 0) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

void prepare_arguments_runs() {
    enter_scratch_folder();
    set_terminal_name("/nonexistent/terminal");
    ::setenv("TEMBRIS_FUZZ_PHRASE", phrase_of(3).c_str(), 1);
    lay_out_all();
}

int arguments_input(const uint8_t* data, size_t size) {
    const std::string text = confined(data, size);
    std::vector<std::string> arguments;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    for (const std::string& a : arguments) {
        if (a.find("phrase-fd") != std::string::npos) {
            return 0;
        }
    }
    std::vector<const char*> argv = {"tembris"};
    for (const std::string& a : arguments) {
        argv.push_back(a.c_str());
    }
    const int free_before = lowest_free_descriptor();
    int status = -1;
    try {
        status = command_line().run(static_cast<int>(argv.size()), argv.data());
    } catch (const ProcessEnded&) {
        std::abort();  // the command line never lets a lower layer end the process
    }
    require(status == 0 || status == 1 || status == 2);
    require(lowest_free_descriptor() == free_before);
    if (names_an_output(arguments)) {
        require(!leaves_a_temporary_file());
        if (status == 0) {
            lay_out_all();
        }
    }
    return status;
}

}  // namespace tembris::fuzz
