// The argument scan that finds a slip before the parser does, and the texts that name it.
#include "cli/argument_slips.h"

#include <algorithm>
#include <map>
#include <set>

#include "cli/closest_name.h"

namespace tembris {

namespace {

constexpr const char* phrase_on_command_line =
    "a phrase never goes on the command line: use --phrase-file, --phrase-fd or --phrase-env, "
    "or type it at the prompt";

// The parser takes a word for an option only when the character after its dashes may start
// a name: its own rule, so that this scan and the parser never part.
bool may_start_name(char c) { return CLI::detail::valid_first_char(c); }

bool is_long_option(const std::string& word) {
    return word.size() > 2 && word.compare(0, 2, "--") == 0 && may_start_name(word[2]);
}

// A dash and a digit is a negative number, a value, unless the command has that option.
bool is_short_option(const CLI::App& command, const std::string& word) {
    if (word.size() < 2 || word[0] != '-' || !may_start_name(word[1])) {
        return false;
    }
    if (word[1] >= '0' && word[1] <= '9') {
        return command.get_option_no_throw(std::string{'-', word[1]}) != nullptr;
    }
    return true;
}

bool takes_value(const CLI::Option& option) { return option.get_items_expected_max() > 0; }

// How many positional words the command takes: IN is one, a list of MATRIX names any number.
size_t positional_capacity(const CLI::App& command) {
    size_t capacity = 0;
    for (const CLI::Option* option : command.get_options()) {
        if (option->get_positional() && !option->nonpositional()) {
            capacity += static_cast<size_t>(option->get_items_expected_max());
        }
    }
    return capacity;
}

std::vector<std::string> long_names(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        for (const std::string& name : option->get_lnames()) {
            names.push_back(name);
        }
    }
    return names;
}

// Whether a sibling command has the short option `-c` (decrypt's -k is encrypt's, say).
bool another_command_has(const CLI::App& command, char c) {
    const CLI::App* program = command.get_parent();
    if (program == nullptr) {
        return false;
    }
    const std::string name{'-', c};
    for (const CLI::App* other : program->get_subcommands([](const CLI::App*) { return true; })) {
        if (other != &command && other->get_option_no_throw(name) != nullptr) {
            return true;
        }
    }
    return false;
}

// Whether `word` begins `name` or is one of its dash-separated words: "out" in "output",
// "key" in "public-key".
bool begins(const std::string& name, const std::string& word) {
    return name.compare(0, word.size(), word) == 0;
}
bool is_word_of(const std::string& name, const std::string& word) {
    for (size_t start = 0; start <= name.size();) {
        const size_t end = std::min(name.find('-', start), name.size());
        if (name.compare(start, end - start, word) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// The one option a single word points to (--out, --key): the only one a long name of which
// it begins, else the only one that holds it as a word; nothing when none or several.
const CLI::Option* option_holding(const CLI::App& command, const std::string& word) {
    for (auto holds : {begins, is_word_of}) {
        const CLI::Option* found = nullptr;
        size_t count = 0;
        for (const CLI::Option* option : command.get_options()) {
            const std::vector<std::string>& names = option->get_lnames();
            if (std::any_of(names.begin(), names.end(),
                            [&](const std::string& name) { return holds(name, word); })) {
                found = option;
                ++count;
            }
        }
        if (count == 1) {
            return found;
        }
    }
    return nullptr;
}

// "-o or --output", "--private-key".
std::string both_names(const CLI::Option& option) {
    const std::string long_name = "--" + option.get_lnames().front();
    if (option.get_snames().empty()) {
        return long_name;
    }
    return "-" + option.get_snames().front() + " or " + long_name;
}

// Whether any command of the program has the option `name` ("-g", "--groups").
bool a_command_has(const CLI::App& program, const std::string& name) {
    for (const CLI::App* command : program.get_subcommands([](const CLI::App*) { return true; })) {
        if (command->get_option_no_throw(name) != nullptr) {
            return true;
        }
    }
    return false;
}

std::string help_hint(const CLI::App& command) {
    return command.get_parent() == nullptr ? "see 'tembris help'"
                                           : "see 'tembris help " + command.get_name() + "'";
}

// `shown` as the user wrote it; `long_name` the name to match against the long names, empty
// for a short option, which gets no hint.
std::string unknown_option_message(const CLI::App& command, const std::string& shown,
                                   const std::string& long_name) {
    if (long_name == "phrase") {
        return phrase_on_command_line;
    }
    if (command.get_name() == "decrypt" && (shown == "-k" || long_name == "public-key")) {
        return "decrypt needs the phrase (-g N with a phrase source) or --private-key FILE; to "
               "decrypt with a public key, use 'tembris attack -k FILE'";
    }
    std::string hint;
    if (!long_name.empty()) {
        if (const auto closest = closest_name(long_name, long_names(command))) {
            hint = " (did you mean --" + *closest + "?)";
        } else if (long_name.find('-') == std::string::npos) {
            if (const CLI::Option* option = option_holding(command, long_name)) {
                hint = " (did you mean " + both_names(*option) + "?)";
            }
        }
    } else if (command.get_parent() == nullptr && (shown == "-V" || shown == "-v")) {
        hint = " (did you mean --version?)";
    }
    const std::string who = command.get_parent() == nullptr ? "tembris" : command.get_name();
    return who + " has no option " + shown + hint + "; " + help_hint(command);
}

// What the value of an option is, by the name its help gives the value.
std::string value_noun(const std::string& type_name) {
    const std::string name = type_name.substr(0, type_name.find(':'));
    if (name == "FILE") {
        return "a file name";
    }
    if (name == "N") {
        return "a number";
    }
    if (name == "HEX") {
        return "hex digits";
    }
    if (name == "NAME") {
        return "a variable's name";
    }
    if (name == "FORMAT") {
        return "a format";
    }
    return "a value";
}

// "-k needs a value (a file name); see 'tembris help encrypt'", `shown` as the user wrote it.
std::string missing_value_message(const CLI::App& command, const CLI::Option& option,
                                  const std::string& shown) {
    return shown + " needs a value (" + value_noun(option.get_type_name()) + "); " +
           help_hint(command);
}

// An option by its first name: "-g", "--phrase-file".
std::string first_name(const CLI::Option& option) {
    return option.get_snames().empty() ? "--" + option.get_lnames().front()
                                       : "-" + option.get_snames().front();
}

// An option by its first name and its value, as the usage line shows it: "-g N",
// "--phrase-file FILE".
std::string usage_name(const CLI::Option& option) {
    const std::string name = first_name(option);
    const std::string value = option.get_type_name();
    return takes_value(option) ? name + " " + value.substr(0, value.find(':')) : name;
}

std::string surplus_message(const CLI::App& command, size_t capacity, const std::string& word) {
    if (capacity == 0) {
        return command.get_name() + " takes no input file; " + word + " is one too many";
    }
    return command.get_name() + " takes at most one input file; " + word + " is one too many";
}

}  // namespace

std::string unknown_command_message(const std::string& word,
                                    const std::vector<std::string>& commands) {
    std::string list;
    for (const std::string& name : commands) {
        list += (list.empty() ? "" : ", ") + name;
    }
    std::string hint;
    const auto begun = std::count_if(commands.begin(), commands.end(),
                                     [&](const std::string& name) { return begins(name, word); });
    if (word == "version") {
        hint = " (did you mean 'tembris --version'?)";
    } else if (!word.empty() && begun == 1) {
        hint = " (did you mean " +
               *std::find_if(commands.begin(), commands.end(),
                             [&](const std::string& name) { return begins(name, word); }) +
               "?)";
    } else if (const auto closest = closest_name(word, commands)) {
        hint = " (did you mean " + *closest + "?)";
    }
    // An empty word is shown as the shell would take it, so that the line still names it.
    const std::string shown = word.empty() ? "''" : word;
    return "there is no command " + shown + hint + "; the commands are " + list;
}

std::string unknown_matrix_message(const std::string& word,
                                   const std::vector<std::string>& matrices) {
    auto lower = [](std::string text) {
        for (char& c : text) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return text;
    };
    std::vector<std::string> same_letters;
    for (const std::string& name : matrices) {
        if (lower(name) == lower(word)) {
            same_letters.push_back(name);
        }
    }
    std::optional<std::string> hint;
    if (same_letters.size() == 1) {
        hint = same_letters.front();
    } else if (same_letters.empty()) {
        hint = closest_name(word, matrices);
    }
    const std::string shown = word.empty() ? "''" : word;
    return "there is no matrix " + shown + (hint ? " (did you mean " + *hint + "?)" : "") +
           "; see 'tembris help show'";
}

std::optional<std::string> first_slip(const CLI::App& command,
                                      const std::vector<std::string>& words, bool* asks_for_help) {
    const size_t capacity = positional_capacity(command);
    size_t positionals = 0;
    bool only_positionals = false;
    std::map<const CLI::Option*, int> given;
    // A second value of an option that holds one is named, in the name the user gave it.
    auto given_again = [&](const CLI::Option& option, const std::string& shown) {
        const bool once_only = takes_value(option) && option.get_items_expected_max() == 1 &&
                               option.get_multi_option_policy() == CLI::MultiOptionPolicy::Throw;
        return once_only && ++given[&option] == 2
                   ? std::optional<std::string>(shown + " is given twice")
                   : std::nullopt;
    };
    auto note_help = [&](const CLI::Option& option) {
        if (asks_for_help != nullptr && &option == command.get_help_ptr()) {
            *asks_for_help = true;
        }
    };
    // An option at the end of the words with its value still to come; named once the whole
    // line is read, since a --help anywhere wins over it.
    const CLI::Option* without_value = nullptr;
    std::string without_value_shown;
    for (size_t i = 0; i < words.size(); ++i) {
        // A cluster of short flags, -qr, is read one flag at a time: what follows a flag is
        // read again as a word of its own, as the parser does.
        std::string word = words[i];
        for (bool again = true; again;) {
            again = false;
            if (!only_positionals && word == "--") {
                only_positionals = true;
            } else if (!only_positionals && is_long_option(word)) {
                const size_t equals = word.find('=');
                const std::string name =
                    word.substr(2, equals == std::string::npos ? equals : equals - 2);
                const CLI::Option* option = command.get_option_no_throw("--" + name);
                if (option == nullptr) {
                    return unknown_option_message(command, "--" + name, name);
                }
                if (!takes_value(*option) && equals != std::string::npos) {
                    // --raw=0 would otherwise be read as --raw off, silently.
                    return "--" + name + " takes no value";
                }
                if (takes_value(*option) && equals + 1 == word.size()) {
                    // The parser would take the next word for the value of `--jobs=`.
                    return "--" + name + ": the value is empty";
                }
                if (auto twice = given_again(*option, "--" + name)) {
                    return twice;
                }
                note_help(*option);
                // The value is the next word, whatever it looks like.
                if (takes_value(*option) && equals == std::string::npos && ++i == words.size()) {
                    without_value = option;
                    without_value_shown = "--" + name;
                }
            } else if (!only_positionals && is_short_option(command, word)) {
                const CLI::Option* option = command.get_option_no_throw(word.substr(0, 2));
                if (option == nullptr) {
                    // -pubkey is judged as a long name mistyped; -j2 as the short option of
                    // another command with its value.
                    if (word.size() > 2 && !another_command_has(command, word[1])) {
                        return unknown_option_message(command, word, word.substr(1));
                    }
                    return unknown_option_message(command, word.substr(0, 2), "");
                }
                if (auto twice = given_again(*option, word.substr(0, 2))) {
                    return twice;
                }
                note_help(*option);
                if (takes_value(*option)) {
                    if (word.size() == 2 && ++i == words.size()) {
                        without_value = option;
                        without_value_shown = word;
                    }
                } else if (word.size() > 2 && word[2] == '=') {
                    return word.substr(0, 2) + " takes no value";
                } else if (word.size() > 2) {
                    word = "-" + word.substr(2);
                    again = true;
                }
            } else if (++positionals > capacity) {
                return surplus_message(command, capacity, word);
            }
        }
    }
    const bool help_asked = asks_for_help != nullptr && *asks_for_help;
    if (without_value != nullptr && !help_asked) {
        return missing_value_message(command, *without_value, without_value_shown);
    }
    return std::nullopt;
}

std::optional<std::string> broken_rule(const CLI::App& command) {
    const std::vector<const CLI::Option*> options = command.get_options();
    auto given = [](const CLI::Option* option) { return option->count() > 0; };
    auto holds = [](const std::set<CLI::Option*>& set, const CLI::Option* option) {
        return std::find(set.begin(), set.end(), option) != set.end();
    };
    // Two given that do not go together first: the one to drop says more than what the
    // other would then need. Each rule is looked for in the order the options are declared,
    // so that the same line always names the same pair.
    for (const CLI::Option* option : options) {
        for (const CLI::Option* other : options) {
            if (holds(option->get_excludes(), other) && given(option) && given(other)) {
                return first_name(*option) + " and " + first_name(*other) +
                       " cannot be given together; " + help_hint(command);
            }
        }
    }
    for (const CLI::Option* option : options) {
        for (const CLI::Option* needed : options) {
            if (holds(option->get_needs(), needed) && given(option) && !given(needed)) {
                return first_name(*option) + " needs " + usage_name(*needed) + "; " +
                       help_hint(command);
            }
        }
    }
    for (const CLI::Option* option : options) {
        if (option->get_required() && !given(option)) {
            return command.get_name() + " needs " + usage_name(*option) + "; " + help_hint(command);
        }
    }
    return std::nullopt;
}

std::optional<std::string> slip_in_first_word(const CLI::App& program, const std::string& word,
                                              const std::vector<std::string>& commands) {
    const bool long_option = is_long_option(word);
    if (long_option || is_short_option(program, word)) {
        const std::string shown = long_option ? word.substr(0, word.find('=')) : word.substr(0, 2);
        const CLI::Option* option = program.get_option_no_throw(shown);
        if (option != nullptr) {
            if (!takes_value(*option) && word.size() > shown.size() &&
                (long_option || word[2] == '=')) {
                return shown + " takes no value";
            }
            return std::nullopt;
        }
        if (shown != "--phrase" && a_command_has(program, shown)) {
            return shown +
                   " is an option of a command: put it after the command, as in 'tembris "
                   "COMMAND " +
                   shown + " ...'; see 'tembris help'";
        }
        return unknown_option_message(program, shown, long_option ? shown.substr(2) : "");
    }
    if (std::find(commands.begin(), commands.end(), word) == commands.end()) {
        return unknown_command_message(word, commands);
    }
    return std::nullopt;
}

}  // namespace tembris
