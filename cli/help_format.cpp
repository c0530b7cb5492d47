// The help laid out to the terminal's width from the parser's declarations.
#include "cli/help_format.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace tembris {

namespace {

constexpr size_t width_off_a_terminal = 80;
// Below this many columns for the texts, each text goes on the line under its name.
constexpr size_t narrowest_text = 24;
// The name column is never wider than this, so that the texts keep most of the line.
constexpr size_t widest_names = 28;

// An option's names and value as the help shows them: "-g, --groups N", "--raw".
std::string option_names(const CLI::Option& option) {
    std::string names;
    for (const std::string& name : option.get_snames()) {
        names += (names.empty() ? "-" : ", -") + name;
    }
    for (const std::string& name : option.get_lnames()) {
        names += (names.empty() ? "--" : ", --") + name;
    }
    if (option.get_type_size_max() > 0) {
        // The parser adds its checks to the value's name ("N:INT in [1 - 5]"): the texts say
        // what the value may be.
        const std::string value = option.get_type_name();
        names += " " + value.substr(0, value.find(':'));
    }
    return names;
}

// A positional argument as the usage line and the list show it: "IN", "MATRIX...".
std::string argument_name(const CLI::Option& option) {
    std::string name = option.get_name(true, false);
    if (option.get_expected_max() > 1) {
        name += "...";
    }
    return name;
}

// The first sentence of a command's description, for the list of commands.
std::string first_sentence(const std::string& text) {
    const size_t end = text.find(". ");
    std::string sentence = end == std::string::npos ? text : text.substr(0, end);
    if (!sentence.empty() && sentence.back() == '.') {
        sentence.pop_back();
    }
    return sentence;
}

struct Entry {
    std::string name;
    std::string text;
};

// One section: its heading, then each entry's name and text side by side, the texts in
// one column; where the line is too narrow for that, each text under its name.
std::string section(const std::string& heading, const std::vector<Entry>& entries, size_t width) {
    if (entries.empty()) {
        return "";
    }
    size_t names = 0;
    for (const Entry& entry : entries) {
        names = std::max(names, entry.name.size());
    }
    size_t column = 2 + std::min(names, widest_names) + 2;
    const bool side_by_side = width >= column + narrowest_text;
    if (!side_by_side) {
        column = 6;
    }
    std::string text = "\n" + heading + ":\n";
    for (const Entry& entry : entries) {
        std::string line = "  " + entry.name;
        if (side_by_side && line.size() + 2 <= column) {
            line.append(column - line.size(), ' ');
            text += line + wrap_words(entry.text, width, column, column).substr(column) + "\n";
        } else {
            text += line + "\n" + wrap_words(entry.text, width, column, column) + "\n";
        }
    }
    return text;
}

// The footer: paragraphs wrapped, lines that begin with two spaces kept as lines (wrapped
// deeper only when too long), empty lines kept.
std::string footer_text(const std::string& footer, size_t width) {
    std::string text;
    std::istringstream lines(footer);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) {
            text += "\n";
        } else if (line.rfind("  ", 0) == 0) {
            text += wrap_words(line.substr(2), width, 2, 6) + "\n";
        } else {
            text += wrap_words(line, width, 0, 0) + "\n";
        }
    }
    return text;
}

bool is_help_flag(const CLI::App& app, const CLI::Option* option) {
    return option == app.get_help_ptr() || option == app.get_help_all_ptr();
}

}  // namespace

size_t help_width() {
    struct winsize size {};
    if (::isatty(1) == 1 && ::ioctl(1, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return width_off_a_terminal;
}

std::string wrap_words(const std::string& text, size_t width, size_t first_indent, size_t indent) {
    std::string wrapped(first_indent, ' ');
    size_t line_length = first_indent;
    bool line_empty = true;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        if (!line_empty && line_length + 1 + word.size() > width) {
            wrapped += "\n" + std::string(indent, ' ');
            line_length = indent;
            line_empty = true;
        }
        if (!line_empty) {
            wrapped += ' ';
            ++line_length;
        }
        wrapped += word;
        line_length += word.size();
        line_empty = false;
    }
    return wrapped;
}

std::string HelpFormatter::make_help(const CLI::App* app, std::string name,
                                     CLI::AppFormatMode) const {
    const size_t width = width_ != 0 ? width_ : help_width();

    std::vector<Entry> commands;
    for (const CLI::App* command : app->get_subcommands([](const CLI::App*) { return true; })) {
        if (!command->get_name().empty()) {
            commands.push_back({command->get_name(), first_sentence(command->get_description())});
        }
    }
    std::vector<Entry> arguments;
    std::vector<Entry> options;
    std::string usage = "Usage: " + name;
    std::string usage_arguments;
    bool optional_options = false;
    for (const CLI::Option* option : app->get_options()) {
        if (!option->nonpositional()) {
            const std::string shown = argument_name(*option);
            arguments.push_back({shown, option->get_description()});
            usage_arguments += option->get_required() ? " " + shown : " [" + shown + "]";
            continue;
        }
        if (is_help_flag(*app, option)) {
            optional_options = true;
            options.push_back({option_names(*option), option->get_description()});
            continue;
        }
        if (option->get_required()) {
            // The first name and the value: "-g N", "--output FILE".
            const std::string names = option_names(*option);
            const size_t comma = names.find(", ");
            const size_t value = names.find(' ', comma == std::string::npos ? 0 : comma + 2);
            const std::string first = names.substr(0, comma == std::string::npos ? value : comma);
            usage += " " + first + (value == std::string::npos ? "" : names.substr(value));
        } else {
            optional_options = true;
        }
        options.push_back({option_names(*option), option->get_description()});
    }
    if (!commands.empty()) {
        usage += " [COMMAND]";
    }
    if (optional_options) {
        usage += " [OPTIONS]";
    }
    usage += usage_arguments;

    std::string text = wrap_words(usage, width, 0, 4) + "\n";
    if (!app->get_description().empty()) {
        text += "\n" + wrap_words(app->get_description(), width, 0, 0) + "\n";
    }
    text += section("Commands", commands, width);
    text += section("Arguments", arguments, width);
    text += section("Options", options, width);
    // A command without notes of its own would repeat the program's.
    const bool inherited =
        app->get_parent() != nullptr && app->get_footer() == app->get_parent()->get_footer();
    if (!app->get_footer().empty() && !inherited) {
        text += "\n" + footer_text(app->get_footer(), width);
    }
    return text;
}

}  // namespace tembris
