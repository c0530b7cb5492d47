// The help as a reader meets it: fitted to the terminal, whole words, one line per option,
// exit statuses and examples in every command's help, the framed format explained once.
#include <gtest/gtest.h>

#include <sstream>

#include "cli_run.h"
#include "terminal_run.h"

namespace tembris::testing {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// The lines of a section ("Options:") up to the empty line that ends it.
std::vector<std::string> section_of(const std::string& help, const std::string& heading) {
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : lines_of(help)) {
        if (inside && line.empty()) {
            break;
        }
        if (inside) {
            section.push_back(line);
        }
        inside = inside || line == heading;
    }
    return section;
}

// The commands that `tembris --help` lists, `help` itself among them.
std::vector<std::string> listed_commands(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const std::string& line : section_of(tembris_cli({"--help"}, folder).out, "Commands:")) {
        if (line.rfind("  ", 0) == 0 && line[2] != ' ') {
            names.push_back(words_of(line)[0]);
        }
    }
    return names;
}

// Every help the program has: `tembris --help` first, then `tembris help COMMAND`.
std::vector<std::vector<std::string>> every_help(const std::filesystem::path& folder) {
    std::vector<std::vector<std::string>> helps = {{"--help"}};
    for (const std::string& name : listed_commands(folder)) {
        helps.push_back({"help", name});
    }
    return helps;
}

std::string shown(const std::vector<std::string>& arguments) {
    std::string text = "tembris";
    for (const std::string& a : arguments) text += " " + a;
    return text;
}

TEST(cli_help_test, the_help_lists_every_command_and_each_has_a_help) {
    ScratchFolder f;
    const std::vector<std::string> names = listed_commands(f.path());
    for (const char* name : {"keygen", "encrypt", "decrypt", "attack", "show", "report", "help"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    for (const std::string& name : names) {
        const ProgramResult by_help = tembris_cli({"help", name}, f.path());
        const ProgramResult by_flag = tembris_cli({name, "--help"}, f.path());
        EXPECT_EQ(by_help.status, 0) << name;
        EXPECT_EQ(by_help.err, "") << name;
        EXPECT_EQ(by_help.out.rfind("Usage: tembris " + name, 0), 0u) << by_help.out;
        EXPECT_EQ(by_flag.status, 0) << name;
        EXPECT_EQ(by_flag.out, by_help.out) << name;
    }
}

TEST(cli_help_test, off_a_terminal_every_line_fits_80_columns_and_each_option_takes_one) {
    ScratchFolder f;
    for (const auto& arguments : every_help(f.path())) {
        const std::string help = tembris_cli(arguments, f.path()).out;
        for (const std::string& line : lines_of(help)) {
            EXPECT_LE(line.size(), 80u) << shown(arguments) << ": " << line;
            EXPECT_EQ(line.find('\t'), std::string::npos) << line;
            EXPECT_TRUE(line.empty() || line.back() != ' ') << shown(arguments) << ": " << line;
        }
        // Each option's line holds its names and its text; the next line is the next option.
        const std::vector<std::string> options = section_of(help, "Options:");
        ASSERT_FALSE(options.empty()) << shown(arguments);
        for (const std::string& line : options) {
            EXPECT_EQ(line.rfind("  -", 0), 0u) << shown(arguments) << ": " << line;
            EXPECT_NE(line.find("  ", 3), std::string::npos) << "no text: " << line;
        }
    }
}

TEST(cli_help_test, on_a_terminal_the_help_fits_its_width_and_breaks_no_word) {
    ScratchFolder f;
    for (const auto& arguments : every_help(f.path())) {
        const std::string piped = tembris_cli(arguments, f.path()).out;
        for (const unsigned short columns : {50, 64, 132}) {
            TerminalRun run;
            run.arguments = arguments;
            run.folder = f.path();
            run.stdout_on_terminal = true;
            run.columns = columns;
            const TerminalResult r = run_on_terminal(run);
            EXPECT_EQ(r.status, 0);
            std::string screen = r.screen;  // the terminal shows each line end as CR LF
            for (size_t at = screen.find("\r\n"); at != std::string::npos;
                 at = screen.find("\r\n", at)) {
                screen.erase(at, 1);
            }
            for (const std::string& line : lines_of(screen)) {
                EXPECT_LE(line.size(), columns) << shown(arguments) << ": " << line;
            }
            // The same words in the same order at every width: none was cut in two.
            EXPECT_EQ(words_of(screen), words_of(piped)) << shown(arguments) << " at " << columns;
            // Only a help with a paragraph filled to the 80 columns has lines to lengthen.
            const std::vector<std::string> piped_lines = lines_of(piped);
            const bool filled =
                std::any_of(piped_lines.begin(), piped_lines.end(),
                            [](const std::string& line) { return line.size() > 72; });
            if (columns == 132 && filled) {
                EXPECT_NE(screen, piped) << "a wide terminal gets longer lines";
            }
        }
    }
}

TEST(cli_help_test, every_help_names_the_exit_statuses_and_ends_with_examples) {
    ScratchFolder f;
    for (const auto& arguments : every_help(f.path())) {
        const std::string help = tembris_cli(arguments, f.path()).out;
        const std::string who = shown(arguments);
        EXPECT_NE(help.find("\nExit status: 0 "), std::string::npos) << who;
        EXPECT_NE(help.find(" 2 usage error."), std::string::npos) << who;
        // The examples: two or three lines, each a command of this program, at the end (the
        // program's help closes with one line that points to the commands' helps).
        const std::vector<std::string> examples = section_of(help, "Examples:");
        EXPECT_GE(examples.size(), 2u) << who;
        EXPECT_LE(examples.size(), 3u) << who;
        const std::string command = arguments[0] == "help" ? arguments[1] : "";
        bool own = command.empty();
        for (const std::string& example : examples) {
            EXPECT_NE(example.find("tembris "), std::string::npos) << who << ": " << example;
            own = own || example.find("tembris " + command + " ") != std::string::npos;
        }
        EXPECT_TRUE(own) << who << " shows no example of its own command";
        const std::vector<std::string> lines = lines_of(help);
        const auto last_heading = std::find(lines.begin(), lines.end(), "Examples:");
        const size_t after = static_cast<size_t>(lines.end() - last_heading) - 1;
        EXPECT_TRUE(after == examples.size() || after == examples.size() + 2) << who;
    }
}

TEST(cli_help_test, the_help_speaks_the_users_terms_and_explains_the_framed_format_once) {
    ScratchFolder f;
    for (const auto& arguments : every_help(f.path())) {
        const std::string help = tembris_cli(arguments, f.path()).out;
        const std::string who = shown(arguments);
        // The dialogue's inner names, the parser's own clutter and a doubled value name.
        for (const char* term : {"HIDE", "RETRIEVE", "Needs:", "Excludes:", "IN IN", "INT in",
                                 "NONNEGATIVE", "Positionals", "SUBCOMMAND", "TEXT:"}) {
            EXPECT_EQ(help.find(term), std::string::npos) << who << " says " << term;
        }
        const bool explains = help.find("Framed ciphertext: a 16-byte header") != std::string::npos;
        EXPECT_EQ(explains, who == "tembris help encrypt") << who;
        EXPECT_EQ(help.find("16-byte") != std::string::npos, who == "tembris help encrypt") << who;
    }
}

}  // namespace
}  // namespace tembris::testing
