// Slips in the words of a command line, each named in the program's own one line: an
// unknown command or option (with the closest name as a hint), a surplus argument, a phrase
// on the command line, a public key given to decrypt.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tembris {

// "there is no command WORD (did you mean NAME?); the commands are ...", the hint only when
// one command is closest.
std::string unknown_command_message(const std::string& word,
                                    const std::vector<std::string>& commands);

// The message for the first slip in the words after a command's name, read as the parser
// reads them (options, their values, `--`, the positional arguments); nothing when there is
// none, and the parser then judges the values.
std::optional<std::string> first_slip(const CLI::App& command,
                                      const std::vector<std::string>& words);

// The message for the first word of the line when it is neither one of `commands` nor an
// option of the program's own.
std::optional<std::string> slip_in_first_word(const CLI::App& program, const std::string& word,
                                              const std::vector<std::string>& commands);

}  // namespace tembris
