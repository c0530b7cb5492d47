// One command of the command line: its declarations for the parser and its work.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <vector>

namespace tembris {

class Command {
  public:
    virtual ~Command() = default;
    // Adds the subcommand, its options and their checks to `app`; the values land in
    // the command's own members, so run() reads them after parsing.
    virtual CLI::App* add_to(CLI::App& app) = 0;
    // Puts every value back to its default, before each parse.
    virtual void reset() = 0;
    // The work, once the arguments parsed. Returns 0, or throws WorkFailure or
    // UsageFailure (cli/failures.h).
    virtual int run() = 0;
};

// Every command of the program, in the order `tembris --help` lists them. Adding a
// command is one new source file and one line in command_list.cpp.
std::vector<std::unique_ptr<Command>> make_commands();

}  // namespace tembris
