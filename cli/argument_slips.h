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

// "there is no matrix WORD (did you mean NAME?); see 'tembris help show'", the hint for the
// one name of `matrices` that WORD spells in other letter cases, else the closest one.
std::string unknown_matrix_message(const std::string& word,
                                   const std::vector<std::string>& matrices);

// The message for the first slip in the words after a command's name, read as the parser
// reads them (options, their values, `--`, the positional arguments); nothing when there is
// none, and the parser then judges the values. A flag with a value (--raw=0) is a slip, and
// so is a second value for an option that holds one. `asks_for_help`, when given, is set
// when the words hold the command's -h or --help as an option.
std::optional<std::string> first_slip(const CLI::App& command,
                                      const std::vector<std::string>& words,
                                      bool* asks_for_help = nullptr);

// The message for the first word of the line when it is neither one of `commands` nor an
// option of the program's own.
std::optional<std::string> slip_in_first_word(const CLI::App& program, const std::string& word,
                                              const std::vector<std::string>& commands);

}  // namespace tembris
