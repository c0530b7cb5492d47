// Where a command's key set comes from: the group count and the key phrase.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cipher/group_count.h"
#include "cli/same_file.h"

namespace tembris {

// How often the terminal asks: twice where a typo would make keys nobody can rebuild
// (new keys, new ciphertext), once where a wrong phrase only fails.
enum class PhrasePrompt { once, twice };

// At most one of the three sources; with none, the phrase is asked for on the terminal.
struct PhraseOptions {
    std::string file;  // --phrase-file: its first line; "-" is standard input
    int fd = -1;       // --phrase-fd: the first line read from that descriptor
    std::string env;   // --phrase-env: the value of that environment variable
    CLI::Option* file_option = nullptr;
    CLI::Option* fd_option = nullptr;
    CLI::Option* env_option = nullptr;
    PhrasePrompt prompt = PhrasePrompt::once;

    void reset() {
        file.clear();
        fd = -1;
        env.clear();
    }
    bool reads_standard_input() const { return file_option && file_option->count() && file == "-"; }
    // Usage failure when the phrase would come from where the input is read: `--phrase-file
    // -` or `--phrase-fd` on standard input (or a copy of it) with standard input as IN.
    void refuse_reading_input(const std::string& input) const;
    // The phrase file, for the same-file refusal; nothing when there is none.
    std::vector<NamedFile> named_files() const;
};

// -g N / --groups N, checked to lie in 1 ... 5.
CLI::Option* add_group_option(CLI::App& command, int& groups);

// --phrase-file, --phrase-fd, --phrase-env, each excluding the others; `prompt` says how
// often the terminal asks when none is given.
void add_phrase_options(CLI::App& command, PhraseOptions& options,
                        PhrasePrompt prompt = PhrasePrompt::once);

// The phrase from the source given, or from the terminal with echo off (asked again to
// confirm when the options say twice). A usage failure when none is given and there is no
// terminal; a work failure when the source cannot be read, the two typed phrases differ or
// the phrase is empty. A phrase longer than the bytes that count gives one warning line on
// the error stream; a line from a file or a descriptor is read only as far as the warning
// needs, so a longer one comes back cut past the bytes that count.
std::string obtain_phrase(const PhraseOptions& options);

}  // namespace tembris
