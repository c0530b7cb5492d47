// The command line: parser set-up, the one command run, statuses and one-line failures.
#include "cli/cli_main.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>

#include "cipher/group_count.h"
#include "cli/argument_slips.h"
#include "cli/command.h"
#include "cli/failures.h"
#include "cli/help_format.h"
#include "cli/standard_descriptors.h"
#include "platform/shown_name.h"

namespace tembris {

namespace {

constexpr const char* program_description =
    "TEMBRIS: a public-key block cipher built entirely from matrices over GF(2), for study "
    "and experiment. With no arguments, tembris runs the dialogue.";

std::string program_footer() {
    return "A group count (" + group_count_range() +
           ") and a key phrase make a whole key set, the same every time: the "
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
}

// Every message is one line after "tembris: ", whatever it holds: a name's control bytes,
// its bytes that are not UTF-8 and its direction controls are shown escaped (\x1b, \u202e),
// never sent to the terminal as they are.
void report(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "tembris: %s\n", shown_name(message).c_str());
    std::fflush(stderr);
}

// Help and version texts on standard output; a failure to write them is one line and
// status 1, like any other write.
int write_text(const std::string& text) {
    if (standard_descriptor_was_closed(1)) {
        report(std::string("cannot write standard output: ") + std::strerror(EBADF));
        return 1;
    }
    errno = 0;
    const bool written = std::fputs(text.c_str(), stdout) >= 0;
    if (std::fflush(stdout) == 0 && written && !std::ferror(stdout)) {
        return 0;
    }
    const int error = errno != 0 ? errno : EIO;
    std::clearerr(stdout);
    if (error == EPIPE) {
        return end_for_reader_gone();
    }
    report(std::string("cannot write standard output: ") + std::strerror(error));
    return 1;
}

}  // namespace

int run_command_line(int argc, const char* const* argv, const char* version) {
    guard_standard_descriptors();
    // The parser, a few hundred of CLI11's objects, is left to the end of the process, which
    // takes its memory back at once: taking it apart object by object cost an eighth of the
    // instructions of `tembris --version`. A command has closed its files when run returns.
    static CommandLine* const command_line = new CommandLine(version);
    return command_line->run(argc, argv);
}

CommandLine::CommandLine(const char* version)
    : app_(program_description, "tembris"), commands_(make_commands()) {
    // Set before the commands are added, which take both from the program.
    app_.formatter(std::make_shared<HelpFormatter>());
    app_.set_help_flag("-h,--help", "Show this help and exit");
    app_.footer(program_footer());
    app_.set_version_flag("--version", std::string("tembris ") + version,
                          "Print the version and exit");
    for (const auto& command : commands_) {
        subcommands_.push_back(command->add_to(app_));
        names_.push_back(subcommands_.back()->get_name());
    }
    help_ = app_.add_subcommand("help", "Shows the help of tembris, or of one command");
    help_->footer(
        "Exit status: 0 the help is written, 1 it could not be, 2 usage error.\n"
        "\n"
        "Examples:\n"
        "  tembris help\n"
        "  tembris help encrypt");
    help_->add_option("COMMAND", help_topic_, "The command to explain")->type_name("COMMAND");
    // One command a run: a command's name later on the line is a word for that command (an
    // input file, or a surplus one), never a second command run after it.
    app_.require_subcommand(0, 1);
}

std::vector<std::string> CommandLine::all_command_names() const {
    std::vector<std::string> all = names_;
    all.push_back(help_->get_name());
    return all;
}

std::optional<std::string> CommandLine::first_slip_in(int argc, const char* const* argv,
                                                      const CLI::App*& help_of) const {
    const std::string first = argv[1];
    if (auto slip = slip_in_first_word(app_, first, all_command_names())) {
        return slip;
    }
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == first) {
            bool asks_for_help = false;
            auto slip = first_slip(*subcommands_[i],
                                   std::vector<std::string>(argv + 2, argv + argc), &asks_for_help);
            if (asks_for_help) {
                help_of = subcommands_[i];
            }
            return slip;
        }
    }
    return std::nullopt;
}

int CommandLine::write_help(const std::vector<std::string>& topics) const {
    std::string text;
    if (topics.empty()) {
        text = app_.get_formatter()->make_help(&app_, app_.get_name(), CLI::AppFormatMode::Normal);
    } else if (topics.size() > 1) {
        report("help takes one command, not " + std::to_string(topics.size()));
        return 2;
    } else {
        for (size_t i = 0; i < names_.size(); ++i) {
            if (names_[i] == topics[0]) {
                text = subcommands_[i]->help(app_.get_name());
            }
        }
        // `help --help` asks, as every command's --help does, for the help of help itself.
        if (topics[0] == "help" || topics[0] == "--help" || topics[0] == "-h") {
            text = help_->help(app_.get_name());
        }
        if (text.empty()) {
            report(unknown_command_message(topics[0], all_command_names()));
            return 2;
        }
    }
    return write_text(text);
}

int CommandLine::report_broken_rule(const CLI::ParseError& error) const {
    // Raised only once every value is read and checked: the rule (-k with -g, a phrase
    // source without -g, keygen without -o) is named from the options' own declarations.
    std::optional<std::string> rule;
    for (const CLI::App* command : subcommands_) {
        if (command->parsed() && !rule) {
            rule = broken_rule(*command);
        }
    }
    report(rule ? *rule : error.what());
    return 2;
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
    // Slips are named in the program's own words before the parser would name them in its.
    const CLI::App* help_of = nullptr;
    if (argc >= 2) {
        if (const std::optional<std::string> slip = first_slip_in(argc, argv, help_of)) {
            report(*slip);
            return 2;
        }
    }

    try {
        app_.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return write_text(app_.help());
    } catch (const CLI::CallForAllHelp&) {
        return write_text(app_.help("", CLI::AppFormatMode::All));
    } catch (const CLI::CallForVersion& e) {
        return write_text(std::string(e.what()) + "\n");
    } catch (const CLI::ArgumentMismatch& e) {
        // A command's --help wins over a value the parser finds missing: `encrypt -h -k`.
        if (help_of != nullptr) {
            return write_text(help_of->help(app_.get_name()));
        }
        // So do the program's own --help and --version before the command, whose words the
        // program's help leaves unjudged: `tembris --help encrypt -k`.
        if (app_.get_help_ptr()->count() > 0) {
            return write_text(app_.help());
        }
        if (app_.get_version_ptr()->count() > 0) {
            return write_text(app_.version() + "\n");
        }
        report(e.what());
        return 2;
    } catch (const CLI::RequiredError& e) {
        return report_broken_rule(e);
    } catch (const CLI::RequiresError& e) {
        return report_broken_rule(e);
    } catch (const CLI::ExcludesError& e) {
        return report_broken_rule(e);
    } catch (const CLI::ParseError& e) {
        report(e.what());
        return 2;
    }

    for (size_t i = 0; i < commands_.size(); ++i) {
        if (!subcommands_[i]->parsed()) {
            continue;
        }
        try {
            return commands_[i]->run();
        } catch (const ReaderGone&) {
            // The command's outputs are closed and its temporaries removed by now.
            return end_for_reader_gone();
        } catch (const UsageFailure& e) {
            report(e.what());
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
    return 2;
}

}  // namespace tembris
