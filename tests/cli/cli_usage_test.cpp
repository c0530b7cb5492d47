// Usage errors, help and version of the command line, and the dialogue with no arguments.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli_run.h"

namespace tembris::testing {
namespace {

TEST(cli_usage_test, usage_errors_give_status_2_and_one_tembris_line) {
    ScratchFolder f;
    write_file(f / "plain", "text");
    const std::string p1 = g_path(1, "phrase");
    std::filesystem::create_hard_link(f / "plain", f / "same");
    struct Case {
        std::vector<std::string> arguments;
        std::string first_line;  // the whole first line of the error stream
    };
    const std::vector<Case> cases = {
        {{"encrypt", "-g", "0", "--phrase-file", p1},
         "tembris: --groups: Value 0 not in range 1 to 5"},
        {{"encrypt", "-g", "6", "--phrase-file", p1},
         "tembris: --groups: Value 6 not in range 1 to 5"},
        {{"keygen", "-g", "x", "--phrase-file", p1, "-o", "k"}, ""},
        {{"encrypt", "plain"}, "tembris: encrypt needs -g N and a key phrase, or -k FILE"},
        {{"decrypt", "plain"},
         "tembris: no key phrase: there is no terminal to ask on; give --phrase-file, "
         "--phrase-fd or --phrase-env"},
        {{"decrypt", "--raw", "--phrase-file", p1, "plain"},
         "tembris: decrypt --raw needs -g N and a key phrase, or --private-key FILE"},
        {{"keygen", "-g", "1", "--phrase-file", p1},
         "tembris: keygen needs -o FILE; see 'tembris help keygen'"},
        {{"keygen", "--phrase-file", p1, "-o", "k"},
         "tembris: keygen needs -g N; see 'tembris help keygen'"},
        {{"show", "--phrase-file", p1},
         "tembris: --phrase-file needs -g N; see 'tembris help show'"},
        {{"show"}, "tembris: show needs -g N and a key phrase, or -k FILE"},
        {{"report", "-o", "r.html"}, "tembris: report needs -g N and a key phrase, or -k FILE"},
        {{"encrypt", "-k", "k", "-g", "1", "plain"}, ""},
        {{"encrypt", "-k", "k", "--phrase-file", p1, "plain"}, ""},
        {{"decrypt", "--private-key", "k", "-g", "1", "plain"}, ""},
        {{"encrypt", "-g", "1", "--phrase-file", p1, "--phrase-env", "X", "plain"}, ""},
        {{"encrypt", "-g", "1", "--phrase-fd", "-3", "plain"}, ""},
        {{"encrypt", "--phrase-file", p1, "plain"}, ""},
        {{"encrypt", "-g", "1", "--phrase-file", p1, "plain", "extra"}, ""},
        {{"encrypt", "-g", "1", "--phrase-file", "-"},
         "tembris: standard input cannot hold both the key phrase and the input"},
        {{"encrypt", "-g", "1"},
         "tembris: no key phrase: there is no terminal to ask on; give --phrase-file, "
         "--phrase-fd or --phrase-env"},
        {{"keygen", "-g", "1", "--phrase-file", p1, "-o", "k", "--private-key-out", "k"},
         "tembris: the public key k and the private key k are the same file"},
        {{"keygen", "-g", "1", "--phrase-file", p1, "-o", "./plain", "--private-key-out", "same"},
         "tembris: the public key ./plain and the private key same are the same file"},
        {{"keygen", "-g", "1", "--phrase-file", p1, "-o", "k", "--private-key-out", "-"},
         "tembris: the private key is written to a named file only"},
        {{"show", "-g", "1", "--phrase-file", p1, "--format", "svgz"}, ""},
        {{"sign"},
         "tembris: there is no command sign; the commands are keygen, encrypt, decrypt, attack, "
         "show, report, help"},
        {{"encrypt", "--bogus"},
         "tembris: encrypt has no option --bogus; see 'tembris help encrypt'"},
        {{"help", "sign"},
         "tembris: there is no command sign; the commands are keygen, encrypt, decrypt, attack, "
         "show, report, help"},
        {{"help", "keygen", "encrypt"}, ""},
        {{"--quiet"},
         "tembris: --quiet is an option of a command: put it after the command, as in 'tembris "
         "COMMAND --quiet ...'; see 'tembris help'"},
    };
    for (const Case& c : cases) {
        const ProgramResult r = tembris_cli(c.arguments, f.path());
        const std::string all = c.arguments[0] + " " + c.arguments.back();
        EXPECT_TRUE(is_usage_failure(r)) << all << ": " << r.status << " " << r.err;
        if (!c.first_line.empty()) {
            EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first_line) << all;
        }
    }
    EXPECT_EQ((folder_names(f.path())), (std::vector<std::string>{"plain", "same"}));
    EXPECT_EQ(read_file(f / "plain"), "text");
}

TEST(cli_usage_test, a_usage_error_is_one_line_with_no_hint_after_it) {
    ScratchFolder f;
    const ProgramResult r = tembris_cli({"decrypt", "-g", "9"}, f.path());
    EXPECT_EQ(r.err, "tembris: --groups: Value 9 not in range 1 to 5\n");
}

TEST(cli_usage_test, empty_values_odd_numbers_and_control_bytes_are_refused_plainly) {
    ScratchFolder f;
    const std::string p1 = g_path(1, "phrase").string();
    write_file(f / "plain", "text");
    struct Case {
        std::vector<std::string> arguments;
        std::string err;  // the whole error stream
    };
    const std::vector<Case> cases = {
        {{"encrypt", "-g", "1", "--phrase-file", p1, "-o", "", "plain"},
         "tembris: --output: the value is empty\n"},
        {{"encrypt", "-g", "1", "--phrase-file", p1, ""}, "tembris: IN: the value is empty\n"},
        {{"encrypt", "-k", "", "plain"}, "tembris: --public-key: the value is empty\n"},
        {{"decrypt", "--private-key", "", "plain"}, "tembris: --private-key: the value is empty\n"},
        {{"keygen", "-g", "1", "--phrase-file", "", "-o", "k"},
         "tembris: --phrase-file: the value is empty\n"},
        {{"keygen", "-g", "1", "--phrase-env", "", "-o", "k"},
         "tembris: --phrase-env: the value is empty\n"},
        {{"keygen", "-g", "1", "--phrase-file", p1, "-o", "k", "--private-key-out", ""},
         "tembris: --private-key-out: the value is empty\n"},
        {{"report", "-g", "1", "--phrase-file", p1, "--block", ""},
         "tembris: --block: the value is empty\n"},
        {{"show", "-g", "1", "--phrase-file", p1, "-o", ""},
         "tembris: --output: the value is empty\n"},
        {{"encrypt", "-g", "1", "--phrase-fd", "-1", "plain"},
         "tembris: --phrase-fd: -1 is not a decimal number\n"},
        {{"encrypt", "-g", "1", "--phrase-fd", "99999999999", "plain"},
         "tembris: --phrase-fd: Value 99999999999 not in range 0 to 2147483647\n"},
        {{"encrypt", "--bogus\x1b[2J"},
         "tembris: encrypt has no option --bogus\\x1b[2J; see 'tembris help encrypt'\n"},
    };
    for (const Case& c : cases) {
        const ProgramResult r = tembris_cli(c.arguments, f.path());
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(r.out, "") << c.err;
        EXPECT_EQ(r.err, c.err);
    }
    // A file name with control bytes is shown escaped in a work failure too.
    const ProgramResult named = tembris_cli(
        {"encrypt", "-g", "1", "--phrase-file", p1, "-o", "out", "no\x1b]0;title\x07\x7f"},
        f.path());
    EXPECT_EQ(named.status, 1);
    EXPECT_EQ(named.err,
              "tembris: cannot open no\\x1b]0;title\\x07\\x7f: No such file or directory\n");
    EXPECT_EQ(folder_names(f.path()), (std::vector<std::string>{"plain"}));
}

TEST(cli_usage_test, names_that_would_steer_the_terminal_or_the_line_are_shown_escaped) {
    ScratchFolder f;
    const std::string p1 = g_path(1, "phrase").string();
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"a\x9bKb", "a\\x9bKb"},                           // an 8-bit CSI, not UTF-8
        {"caf\xe9", "caf\\xe9"},                           // Latin-1, not UTF-8
        {"a\xc2\x9bK", "a\\u009bK"},                       // the CSI as a code point
        {"gpj\xe2\x80\xae.exe", "gpj\\u202e.exe"},         // right-to-left override
        {"\xe2\x81\xa6x\xe2\x81\xa9", "\\u2066x\\u2069"},  // an isolate
        {"caf\xc3\xa9", "caf\xc3\xa9"},                    // well-formed UTF-8 stays
    };
    for (const Case& c : cases) {
        const ProgramResult named =
            tembris_cli({"encrypt", "-g", "1", "--phrase-file", p1, "-o", "out", c.name}, f.path());
        EXPECT_EQ(named.status, 1) << c.shown;
        EXPECT_EQ(named.err, "tembris: cannot open " + c.shown + ": No such file or directory\n");
    }
    // A usage error names the option as typed, escaped alike.
    const ProgramResult option = tembris_cli({"encrypt", "--bogus\xe2\x80\xae"}, f.path());
    EXPECT_EQ(option.status, 2);
    EXPECT_EQ(option.err,
              "tembris: encrypt has no option --bogus\\u202e; see 'tembris help encrypt'\n");
    EXPECT_TRUE(folder_names(f.path()).empty());
}

TEST(cli_usage_test, help_and_version_that_cannot_be_written_fail_with_one_line) {
    ScratchFolder f;
    for (const char* arguments :
         {"--version", "--help", "help", "help encrypt", "encrypt --help", "help help"}) {
        const ProgramResult r = run_program(
            "/bin/sh", {"-c", std::string("\"$0\" ") + arguments + " > /dev/full", TEMBRIS_BIN}, "",
            f.path());
        EXPECT_EQ(r.status, 1) << arguments;
        EXPECT_EQ(r.err, "tembris: cannot write standard output: No space left on device\n")
            << arguments;
    }
    const ProgramResult help = tembris_cli({"help", "help"}, f.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_NE(help.out.find("tembris help"), std::string::npos) << help.out;
}

TEST(cli_usage_test, version_and_help_go_to_standard_output_with_status_0) {
    ScratchFolder f;
    const ProgramResult version = tembris_cli({"--version"}, f.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tembris 1.0.0\n");
    EXPECT_EQ(version.err, "");

    const ProgramResult help = tembris_cli({"--help"}, f.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const char* word : {"keygen", "encrypt", "decrypt", "show", "help", "254 bytes",
                             "0 success, 1 the work failed, 2 usage error"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(tembris_cli({"help"}, f.path()).out, help.out);

    for (const char* command : {"keygen", "encrypt", "decrypt", "show"}) {
        const ProgramResult by_help = tembris_cli({"help", command}, f.path());
        const ProgramResult by_flag = tembris_cli({command, "--help"}, f.path());
        EXPECT_EQ(by_help.status, 0);
        EXPECT_EQ(by_flag.status, 0);
        EXPECT_EQ(by_help.out, by_flag.out) << command;
        EXPECT_NE(by_help.out.find("--phrase-file"), std::string::npos) << command;
    }
    // The help is wrapped to the width: the sentence is looked for across its line ends.
    std::string encrypt_help = tembris_cli({"help", "encrypt"}, f.path()).out;
    std::replace(encrypt_help.begin(), encrypt_help.end(), '\n', ' ');
    EXPECT_NE(
        encrypt_help.find("the CRC-32 is no guard against someone who changes the file on purpose"),
        std::string::npos);
    EXPECT_NE(tembris_cli({"help", "encrypt"}, f.path()).out.find("--public-key"),
              std::string::npos);
    EXPECT_NE(tembris_cli({"help", "decrypt"}, f.path()).out.find("--private-key"),
              std::string::npos);
}

TEST(cli_usage_test, no_arguments_run_the_dialogue) {
    ScratchFolder f;
    const ProgramResult r = run_program(TEMBRIS_BIN, {}, "", f.path());
    EXPECT_EQ(r.status, 1);  // the input ends at the first prompt
    EXPECT_EQ(r.out.rfind("\n\nWelcome to the wonderful world of TEMBRIS!\n", 0), 0u);
}

}  // namespace
}  // namespace tembris::testing
