// The help's layout from declarations: the usage line, one line per option, whole words.
#include "cli/help_format.h"

#include <gtest/gtest.h>

namespace tembris {
namespace {

TEST(help_format_test, words_wrap_whole_at_the_width) {
    const struct {
        std::string text;
        size_t width, first, indent;
        std::string wrapped;
    } cases[] = {
        {"one two three", 80, 0, 0, "one two three"},
        {"one two three", 7, 0, 0, "one two\nthree"},  // "one two" is exactly 7
        {"one two three", 6, 0, 2, "one\n  two\n  three"},
        {"a unbreakableword b", 8, 0, 0, "a\nunbreakableword\nb"},  // too long: alone
        {"  spaced   out  ", 80, 2, 2, "  spaced out"},
        {"", 80, 4, 4, "    "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wrap_words(c.text, c.width, c.first, c.indent), c.wrapped) << c.text;
    }
}

TEST(help_format_test, usage_options_and_arguments_come_from_the_declarations) {
    CLI::App app("The program.", "prog");
    app.formatter(std::make_shared<HelpFormatter>(80));
    app.set_help_flag("-h,--help", "Show this help and exit");
    CLI::App* command = app.add_subcommand("make", "Makes things. And more than that.");
    std::string out;
    std::string style;
    int count = 0;
    bool quiet = false;
    std::vector<std::string> inputs;
    command->add_option("--output", out, "Write to FILE")->type_name("FILE")->required();
    command->add_option("-n,--count", count, "How many, 1 to 5")
        ->type_name("N")
        ->check(CLI::Range(1, 5))
        ->required();
    command->add_option("--style", style, "A style")->type_name("NAME");
    command->add_flag("-q,--quiet", quiet, "Say nothing");
    command->add_option("IN", inputs, "The inputs")->type_name("IN");
    command->footer("Exit status: 0 done.\n\nExamples:\n  prog make --output x -n 2 a b");

    EXPECT_EQ(command->help("prog"),
              "Usage: prog make --output FILE -n N [OPTIONS] [IN...]\n"
              "\n"
              "Makes things. And more than that.\n"
              "\n"
              "Arguments:\n"
              "  IN...  The inputs\n"
              "\n"
              "Options:\n"
              "  -h, --help     Show this help and exit\n"
              "  --output FILE  Write to FILE\n"
              "  -n, --count N  How many, 1 to 5\n"
              "  --style NAME   A style\n"
              "  -q, --quiet    Say nothing\n"
              "\n"
              "Exit status: 0 done.\n"
              "\n"
              "Examples:\n"
              "  prog make --output x -n 2 a b\n");
    // The program's help lists each command by its first sentence, and a command without a
    // footer of its own does not repeat the program's.
    app.footer("The program's notes.");
    app.add_subcommand("quiet", "Does nothing. Really.");
    const std::string top = app.help();
    EXPECT_NE(top.find("\nCommands:\n  make   Makes things\n  quiet  Does nothing\n"),
              std::string::npos)
        << top;
    EXPECT_EQ(app.get_subcommand("quiet")->help("prog").find("notes"), std::string::npos);
}

}  // namespace
}  // namespace tembris
