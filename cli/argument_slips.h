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
// so is a second value for an option that holds one, and an option whose value the line
// ends before. `asks_for_help`, when given, is set when the words hold the command's -h or
// --help as an option; a value missing at the end is then no slip, since the help wins.
std::optional<std::string> first_slip(const CLI::App& command,
                                      const std::vector<std::string>& words,
                                      bool* asks_for_help = nullptr);

// The message for a rule between the options that the parsed command breaks, once the
// parser has read and checked every value: two given that cannot go together ("-k and -g
// cannot be given together"), one given without another it needs ("--phrase-file needs
// -g N"), a required one left out ("keygen needs -o FILE"); nothing when none is broken.
std::optional<std::string> broken_rule(const CLI::App& command);

// The message for the first word of the line when it is neither one of `commands` nor an
// option of the program's own.
std::optional<std::string> slip_in_first_word(const CLI::App& program, const std::string& word,
                                              const std::vector<std::string>& commands);

}  // namespace tembris
