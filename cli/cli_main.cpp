// The command line: parser set-up, the one command run, statuses and one-line failures.
#include "cli/cli_main.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>

#include "cli/command.h"
#include "cli/failures.h"
#include "cli/help_format.h"

namespace tembris {

namespace {

constexpr const char* program_description =
    "TEMBRIS: a public-key block cipher built entirely from matrices over GF(2), for study "
    "and experiment. With no arguments, tembris runs the dialogue.";

constexpr const char* program_footer =
    "A group count (1 to 5) and a key phrase make a whole key set, the same every time: the "
    "phrase is the private key. It never comes from the command line: give --phrase-file, "
    "--phrase-fd or --phrase-env, or type it at the prompt, where it is not shown. Only its "
    "first 254 bytes count.\n"
    "\n"
    "Exit status: 0 success, 1 the work failed, 2 usage error.\n"
    "\n"
    "Examples:\n"
    "  tembris keygen -g 2 -o alice.pub\n"
    "  tembris encrypt -k alice.pub -o letter.enc letter.txt\n"
    "  tembris decrypt -g 2 -o letter.txt letter.enc\n"
    "\n"
    "Run 'tembris help COMMAND' for the options of a command.";

// CLI11's messages are one line after "tembris: ", whatever they hold.
std::string one_line(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

void report(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "tembris: %s\n", one_line(message).c_str());
    std::fflush(stderr);
}

void hint(const std::string& command) {
    std::fprintf(stderr, "Run 'tembris help%s' for more.\n",
                 command.empty() ? "" : (" " + command).c_str());
    std::fflush(stderr);
}

// The command being parsed when the parse failed, for the hint.
std::string selected_command(const CLI::App& app) {
    for (const CLI::App* sub : app.get_subcommands()) {
        return sub->get_name();
    }
    return "";
}

}  // namespace

int run_command_line(int argc, const char* const* argv, const char* version) {
    CommandLine command_line(version);
    return command_line.run(argc, argv);
}

CommandLine::CommandLine(const char* version)
    : app_(program_description, "tembris"), commands_(make_commands()) {
    // Set before the commands are added, which take both from the program.
    app_.formatter(std::make_shared<HelpFormatter>());
    app_.set_help_flag("-h,--help", "Show this help and exit");
    app_.footer(program_footer);
    app_.set_version_flag("--version", std::string("tembris ") + version,
                          "Print the version and exit");
    for (const auto& command : commands_) {
        subcommands_.push_back(command->add_to(app_));
        names_.push_back(subcommands_.back()->get_name());
    }
    app_.add_subcommand("help", "Shows the help of tembris, or of one command");
}

int CommandLine::write_help(const std::vector<std::string>& topics) const {
    std::string text;
    if (topics.empty()) {
        text = app_.get_formatter()->make_help(&app_, app_.get_name(), CLI::AppFormatMode::Normal);
    } else if (topics.size() > 1) {
        report("help takes one command, not " + std::to_string(topics.size()));
        hint("");
        return 2;
    } else {
        for (size_t i = 0; i < names_.size(); ++i) {
            if (names_[i] == topics[0]) {
                text = subcommands_[i]->help(app_.get_name());
            }
        }
        if (text.empty()) {
            std::string list;
            for (const std::string& name : names_) {
                list += (list.empty() ? "" : ", ") + name;
            }
            report("there is no command " + topics[0] + "; the commands are " + list);
            hint("");
            return 2;
        }
    }
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int CommandLine::run(int argc, const char* const* argv) {
    app_.clear();
    for (const auto& command : commands_) {
        command->reset();
    }
    // `help` is answered before parsing, so that a command's name after it is the topic
    // rather than the start of that command.
    if (argc >= 2 && std::string(argv[1]) == "help") {
        return write_help(std::vector<std::string>(argv + 2, argv + argc));
    }

    try {
        app_.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app_.help().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const CLI::CallForAllHelp&) {
        std::fputs(app_.help("", CLI::AppFormatMode::All).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const CLI::CallForVersion& e) {
        std::printf("%s\n", e.what());
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const CLI::ParseError& e) {
        report(e.what());
        hint(selected_command(app_));
        return 2;
    }

    for (size_t i = 0; i < commands_.size(); ++i) {
        if (!subcommands_[i]->parsed()) {
            continue;
        }
        try {
            return commands_[i]->run();
        } catch (const UsageFailure& e) {
            report(e.what());
            hint(names_[i]);
            return 2;
        } catch (const WorkFailure& e) {
            report(e.what());
            return 1;
        } catch (const std::bad_alloc&) {
            report("out of memory");
            return 1;
        }
    }
    report("a command is needed: " + [this] {
        std::string list;
        for (const std::string& name : names_) {
            list += name + ", ";
        }
        return list + "help";
    }());
    hint("");
    return 2;
}

}  // namespace tembris
