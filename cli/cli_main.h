// The command line: parses the arguments, runs the one command they name, gives its status.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"

namespace tembris {

// Status 0 when the command succeeded, 1 when its work failed, 2 for a usage error.
// Failures are one line on the error stream beginning "tembris: "; standard output
// carries nothing but the command's own output.
// `version` is what --version prints after "tembris ".
int run_command_line(int argc, const char* const* argv, const char* version);

// The parser with every command declared, for a harness that runs many command lines in
// one process: each run starts from every option's default, as a new process would.
class CommandLine {
  public:
    explicit CommandLine(const char* version);
    int run(int argc, const char* const* argv);

  private:
    int write_help(const std::vector<std::string>& topics) const;
    // The commands as `tembris help` lists them, help last.
    std::vector<std::string> all_command_names() const;
    // The program's message for the first slip in the arguments (argc at least 2).
    // `help_of` becomes the command whose words ask for its help, if any.
    std::optional<std::string> first_slip_in(int argc, const char* const* argv,
                                             const CLI::App*& help_of) const;
    // Status 2 and the program's line for a rule between options that the parsed command
    // breaks (the parser's `error` only when none is found).
    int report_broken_rule(const CLI::ParseError& error) const;

    CLI::App app_;
    std::vector<std::unique_ptr<Command>> commands_;
    std::vector<CLI::App*> subcommands_;
    std::vector<std::string> names_;
    CLI::App* help_ = nullptr;
    std::string help_topic_;
};

}  // namespace tembris
