// Slips on the command line, each answered with the program's own one line, status 2 and
// nothing written: unknown commands and options with the closest name as a hint, surplus
// arguments, a phrase or a public key where they do not go, and numbers that are not decimal.
#include <gtest/gtest.h>

#include "cli_run.h"

namespace tembris::testing {
namespace {

constexpr const char* commands =
    "the commands are keygen, encrypt, decrypt, attack, show, report, help";
constexpr const char* phrase_slip =
    "tembris: a phrase never goes on the command line: use --phrase-file, --phrase-fd or "
    "--phrase-env, or type it at the prompt\n";
constexpr const char* decrypt_with_public_key =
    "tembris: decrypt needs the phrase (-g N with a phrase source) or --private-key FILE; to "
    "decrypt with a public key, use 'tembris attack -k FILE'\n";

struct Slip {
    std::vector<std::string> arguments;
    std::string err;  // the whole error stream
};

// The parser library's own phrasing, which no line of the program's may hold.
bool has_parser_phrasing(const std::string& err) {
    for (const char* phrase : {"required", "missing", "not in {", "Could not convert", "At Most",
                               "At Least", "excludes", "requires", "were not expected"}) {
        if (err.find(phrase) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Runs every case in a folder holding a plaintext, a key and a phrase, and holds each to
// its exact line, none of the parser's phrasing, status 2, no output and the folder as it was.
void expect_slips(const std::vector<Slip>& slips) {
    ScratchFolder f;
    write_file(f / "plain", "text");
    write_file(f / "phrase", "phrase\n");
    std::filesystem::copy_file(g_path(1, "pub"), f / "k.pub");
    for (const Slip& slip : slips) {
        std::string line;
        for (const std::string& word : slip.arguments) {
            line += " " + word;
        }
        const ProgramResult r = tembris_cli(slip.arguments, f.path());
        EXPECT_EQ(r.err, slip.err) << line;
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_EQ(r.out, "") << line;
        EXPECT_FALSE(has_parser_phrasing(r.err)) << line << ": " << r.err;
    }
    EXPECT_EQ(folder_names(f.path()), (std::vector<std::string>{"k.pub", "phrase", "plain"}));
    EXPECT_EQ(read_file(f / "plain"), "text");
}

TEST(cli_slips_test, an_unknown_command_names_the_commands_and_the_closest_one) {
    const auto no_command = [](const std::string& word, const std::string& hint) {
        return "tembris: there is no command " + word + hint + "; " + commands + "\n";
    };
    expect_slips({
        {{"encrpyt", "-k", "k.pub", "plain", "-o", "x"},
         no_command("encrpyt", " (did you mean encrypt?)")},
        {{"decrpyt", "plain"}, no_command("decrpyt", " (did you mean decrypt?)")},
        {{"kegen", "-g", "1"}, no_command("kegen", " (did you mean keygen?)")},
        {{"atack"}, no_command("atack", " (did you mean attack?)")},
        {{"shwo"}, no_command("shwo", " (did you mean show?)")},
        {{"Report"}, no_command("Report", " (did you mean report?)")},
        {{"hepl"}, no_command("hepl", " (did you mean help?)")},
        {{"en-crypt"}, no_command("en-crypt", " (did you mean encrypt?)")},
        // As far from encrypt as from decrypt: no hint rather than a guess.
        {{"crypt"}, no_command("crypt", "")},
        {{"sign"}, no_command("sign", "")},
        {{"nonsense"}, no_command("nonsense", "")},
        {{"help", "nonsense"}, no_command("nonsense", "")},
        {{"help", "atack"}, no_command("atack", " (did you mean attack?)")},
        {{"--", "encrypt"}, no_command("--", "")},
        {{""}, no_command("''", "")},
    });
}

TEST(cli_slips_test, an_unknown_option_names_the_command_its_help_and_the_closest_option) {
    expect_slips({
        {{"encrypt", "--pubkey", "k.pub", "plain"},
         "tembris: encrypt has no option --pubkey (did you mean --public-key?); see 'tembris "
         "help encrypt'\n"},
        {{"encrypt", "-pubkey", "k.pub", "plain"},
         "tembris: encrypt has no option -pubkey (did you mean --public-key?); see 'tembris "
         "help encrypt'\n"},
        {{"attack", "--publickey=k.pub", "plain"},
         "tembris: attack has no option --publickey (did you mean --public-key?); see 'tembris "
         "help attack'\n"},
        {{"decrypt", "--privatekey", "k", "plain"},
         "tembris: decrypt has no option --privatekey (did you mean --private-key?); see "
         "'tembris help decrypt'\n"},
        {{"keygen", "-g", "1", "--private-key", "k"},
         "tembris: keygen has no option --private-key (did you mean --private-key-out?); see "
         "'tembris help keygen'\n"},
        {{"keygen", "--froce"},
         "tembris: keygen has no option --froce (did you mean --force?); see 'tembris help "
         "keygen'\n"},
        {{"show", "--fromat", "svg"},
         "tembris: show has no option --fromat (did you mean --format?); see 'tembris help "
         "show'\n"},
        {{"report", "--blok", "00"},
         "tembris: report has no option --blok (did you mean --block?); see 'tembris help "
         "report'\n"},
        {{"decrypt", "--hepl"},
         "tembris: decrypt has no option --hepl (did you mean --help?); see 'tembris help "
         "decrypt'\n"},
        // --phrase-env and --phrase-fd are two edits away each: no hint.
        {{"encrypt", "--phrase-e", "X"},
         "tembris: encrypt has no option --phrase-e; see 'tembris help encrypt'\n"},
        {{"encrypt", "--bogus"},
         "tembris: encrypt has no option --bogus; see 'tembris help encrypt'\n"},
        // The first slip is named, wherever it stands; a cluster of flags is read flag by flag.
        {{"encrypt", "-k", "k.pub", "-o", "out", "plain", "--bogus", "--pubkey"},
         "tembris: encrypt has no option --bogus; see 'tembris help encrypt'\n"},
        {{"encrypt", "-qr", "-k", "k.pub", "plain"},
         "tembris: encrypt has no option -r; see 'tembris help encrypt'\n"},
        {{"--verison"},
         "tembris: tembris has no option --verison (did you mean --version?); see 'tembris "
         "help'\n"},
    });
}

// The parser's own texts never reach a user: a flag given a value, an option given twice,
// a matrix that does not exist, an option of a command put before the command, and the
// hints for the words a user is likely to try.
TEST(cli_slips_test, every_slip_is_named_in_the_programs_own_words) {
    const std::string before_command =
        " is an option of a command: put it after the command, as in 'tembris COMMAND ";
    expect_slips({
        {{"encrypt", "--raw=0", "-k", "k.pub", "-o", "x", "plain"},
         "tembris: --raw takes no value\n"},
        {{"encrypt", "--raw=no", "-k", "k.pub", "-o", "x", "plain"},
         "tembris: --raw takes no value\n"},
        {{"keygen", "--force=false", "-g", "1", "--phrase-file", "phrase", "-o", "x"},
         "tembris: --force takes no value\n"},
        {{"--version=1"}, "tembris: --version takes no value\n"},
        {{"--help=x"}, "tembris: --help takes no value\n"},
        {{"encrypt", "--help=x"}, "tembris: --help takes no value\n"},
        {{"encrypt", "-q=0", "-k", "k.pub", "-o", "x", "plain"}, "tembris: -q takes no value\n"},
        {{"encrypt", "--quiet=x", "-k", "k.pub", "-o", "x", "plain"},
         "tembris: --quiet takes no value\n"},
        {{"encrypt", "-k", "k.pub", "-o", "x", "-o", "y", "plain"}, "tembris: -o is given twice\n"},
        {{"encrypt", "-k", "k.pub", "--output=x", "--output", "y", "plain"},
         "tembris: --output is given twice\n"},
        {{"decrypt", "-g", "1", "-g", "2", "plain"}, "tembris: -g is given twice\n"},
        {{"show", "-g", "1", "--phrase-file", "phrase", "KEY_M"},
         "tembris: there is no matrix KEY_M (did you mean key_M?); see 'tembris help show'\n"},
        {{"show", "-g", "1", "--phrase-file", "phrase", "key_M", "A_invers"},
         "tembris: there is no matrix A_invers (did you mean A_inverse?); see 'tembris help "
         "show'\n"},
        {{"show", "-g", "1", "--phrase-file", "phrase", "plain_text"},
         "tembris: there is no matrix plain_text; see 'tembris help show'\n"},
        {{"-V"},
         "tembris: tembris has no option -V (did you mean --version?); see 'tembris help'\n"},
        {{"-v"},
         "tembris: tembris has no option -v (did you mean --version?); see 'tembris help'\n"},
        {{"version"},
         "tembris: there is no command version (did you mean 'tembris --version'?); " +
             std::string(commands) + "\n"},
        {{"rep"},
         "tembris: there is no command rep (did you mean report?); " + std::string(commands) +
             "\n"},
        {{"encrypt", "--out", "x", "-k", "k.pub", "plain"},
         "tembris: encrypt has no option --out (did you mean -o or --output?); see 'tembris "
         "help encrypt'\n"},
        {{"keygen", "--out", "x", "-g", "1"},
         "tembris: keygen has no option --out (did you mean -o or --output?); see 'tembris "
         "help keygen'\n"},
        {{"encrypt", "--key", "k.pub", "plain"},
         "tembris: encrypt has no option --key (did you mean -k or --public-key?); see "
         "'tembris help encrypt'\n"},
        {{"decrypt", "--key", "k.pub", "plain"},
         "tembris: decrypt has no option --key (did you mean --private-key?); see 'tembris "
         "help decrypt'\n"},
        {{"-g", "5", "encrypt"}, "tembris: -g" + before_command + "-g ...'; see 'tembris help'\n"},
        {{"--groups=5", "encrypt"},
         "tembris: --groups" + before_command + "--groups ...'; see 'tembris help'\n"},
        {{"-q", "encrypt"}, "tembris: -q" + before_command + "-q ...'; see 'tembris help'\n"},
    });
}

// Every option that takes a value, on every command that has it, left without one at the end
// of the line, in its short and its long name; and every rule between the options broken.
TEST(cli_slips_test, no_text_of_the_parsers_reaches_a_user) {
    struct Valued {
        std::vector<std::string> commands;
        std::vector<std::string> names;
        std::string noun;
    };
    const std::vector<std::string> all = {"keygen", "encrypt", "decrypt", "show", "report"};
    const std::vector<std::string> pumps = {"encrypt", "decrypt", "attack"};
    const std::vector<Valued> valued = {
        {all, {"-g", "--groups"}, "a number"},
        {all, {"--phrase-file"}, "a file name"},
        {all, {"--phrase-fd"}, "a number"},
        {all, {"--phrase-env"}, "a variable's name"},
        {{"encrypt", "attack", "show", "report"}, {"-k", "--public-key"}, "a file name"},
        {{"decrypt"}, {"--private-key"}, "a file name"},
        {{"keygen", "encrypt", "decrypt", "attack", "show", "report"},
         {"-o", "--output"},
         "a file name"},
        {{"keygen"}, {"--private-key-out"}, "a file name"},
        {pumps, {"-j", "--jobs"}, "a number"},
        {{"show"}, {"--format"}, "a format"},
        {{"report"}, {"--block"}, "hex digits"},
    };
    std::vector<Slip> slips;
    for (const Valued& v : valued) {
        for (const std::string& command : v.commands) {
            const std::string hint = "; see 'tembris help " + command + "'\n";
            for (const std::string& name : v.names) {
                const std::string err =
                    "tembris: " + name + " needs a value (" + v.noun + ")" + hint;
                slips.push_back({{command, name}, err});
                // After the input file, and with a flag clustered before it.
                if (command != "keygen" && command != "show" && command != "report") {
                    slips.push_back({{command, "plain", name}, err});
                }
                if (name.size() == 2 && (command == "encrypt" || command == "decrypt")) {
                    slips.push_back({{command, "-q" + name.substr(1)}, err});
                }
            }
        }
    }
    const std::vector<Slip> rules = {
        {{"encrypt", "-k", "k.pub", "-g", "1", "plain"},
         "tembris: -g and -k cannot be given together; see 'tembris help encrypt'\n"},
        {{"encrypt", "-g", "1", "--public-key=k.pub", "plain"},
         "tembris: -g and -k cannot be given together; see 'tembris help encrypt'\n"},
        {{"encrypt", "-k", "k.pub", "--phrase-file", "phrase", "plain"},
         "tembris: --phrase-file and -k cannot be given together; see 'tembris help encrypt'\n"},
        {{"show", "-k", "k.pub", "--phrase-env", "X"},
         "tembris: --phrase-env and -k cannot be given together; see 'tembris help show'\n"},
        {{"report", "--phrase-fd", "3", "-k", "k.pub"},
         "tembris: --phrase-fd and -k cannot be given together; see 'tembris help report'\n"},
        {{"decrypt", "--private-key", "k", "-g", "1", "plain"},
         "tembris: -g and --private-key cannot be given together; see 'tembris help decrypt'\n"},
        {{"decrypt", "--private-key", "k", "--phrase-fd", "3", "plain"},
         "tembris: --phrase-fd and --private-key cannot be given together; see 'tembris help "
         "decrypt'\n"},
        {{"keygen", "-g", "1", "--phrase-env", "X", "--phrase-file", "phrase", "-o", "k"},
         "tembris: --phrase-file and --phrase-env cannot be given together; see 'tembris help "
         "keygen'\n"},
        {{"encrypt", "-g", "1", "--phrase-fd", "3", "--phrase-file", "phrase", "plain"},
         "tembris: --phrase-file and --phrase-fd cannot be given together; see 'tembris help "
         "encrypt'\n"},
        {{"decrypt", "--phrase-env", "X", "--phrase-fd", "3", "plain"},
         "tembris: --phrase-fd and --phrase-env cannot be given together; see 'tembris help "
         "decrypt'\n"},
        {{"encrypt", "--phrase-file", "phrase", "plain"},
         "tembris: --phrase-file needs -g N; see 'tembris help encrypt'\n"},
        {{"keygen", "--phrase-fd", "3", "-o", "k"},
         "tembris: keygen needs -g N; see 'tembris help keygen'\n"},
        {{"report", "--phrase-env", "X"},
         "tembris: --phrase-env needs -g N; see 'tembris help report'\n"},
        {{"keygen", "-g", "1", "--phrase-file", "phrase"},
         "tembris: keygen needs -o FILE; see 'tembris help keygen'\n"},
        {{"keygen", "-o", "k"}, "tembris: keygen needs -g N; see 'tembris help keygen'\n"},
        {{"keygen"}, "tembris: keygen needs -g N; see 'tembris help keygen'\n"},
        {{"attack", "plain"}, "tembris: attack needs -k FILE; see 'tembris help attack'\n"},
        {{"attack", "-o", "out", "--", "plain"},
         "tembris: attack needs -k FILE; see 'tembris help attack'\n"},
        {{"show", "-g", "1", "--phrase-file", "phrase", "--format", "png"},
         "tembris: --format takes text or svg, not png; see 'tembris help show'\n"},
        {{"show", "--format=SVG", "key_M"},
         "tembris: --format takes text or svg, not SVG; see 'tembris help show'\n"},
        {{"show", "--format", ""}, "tembris: --format: the value is empty\n"},
        // A value that does not pass is named before any rule between the options.
        {{"encrypt", "--phrase-file", "phrase", "-j", "x", "plain"},
         "tembris: --jobs: x is not a decimal number\n"},
        {{"encrypt", "-k", "k.pub", "-g", "9", "plain"},
         "tembris: --groups: Value 9 not in range 1 to 5\n"},
        {{"keygen", "--phrase-fd", "x"}, "tembris: --phrase-fd: x is not a decimal number\n"},
    };
    slips.insert(slips.end(), rules.begin(), rules.end());
    expect_slips(slips);
}

TEST(cli_slips_test, help_wins_over_a_missing_value) {
    ScratchFolder f;
    const ProgramResult asked = tembris_cli({"encrypt", "--help"}, f.path());
    ASSERT_EQ(asked.status, 0);
    // The program's --help before the command is that command's help, whatever follows.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"encrypt", "-h", "-k"},
          std::vector<std::string>{"encrypt", "--help", "-o"},
          std::vector<std::string>{"--help", "encrypt", "-k"},
          std::vector<std::string>{"-h", "encrypt", "-o", "a", "-o", "b"}}) {
        const ProgramResult r = tembris_cli(arguments, f.path());
        EXPECT_EQ(r.status, 0) << arguments[0] << " " << arguments[2];
        EXPECT_EQ(r.out, asked.out) << arguments[0] << " " << arguments[2];
        EXPECT_EQ(r.err, "") << arguments[0] << " " << arguments[2];
    }
    const ProgramResult version = tembris_cli({"--version", "show", "--format"}, f.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tembris 1.0.0\n");
    EXPECT_EQ(version.err, "");
}

TEST(cli_slips_test, an_option_of_another_command_is_named_as_this_ones_slip) {
    expect_slips({
        {{"show", "-g", "1", "--phrase-file", "phrase", "-j", "2"},
         "tembris: show has no option -j; see 'tembris help show'\n"},
        {{"show", "-g", "1", "--phrase-file", "phrase", "-j2", "A"},
         "tembris: show has no option -j; see 'tembris help show'\n"},
        {{"report", "--jobs", "2"},
         "tembris: report has no option --jobs; see 'tembris help report'\n"},
        {{"keygen", "-g", "1", "--raw"},
         "tembris: keygen has no option --raw; see 'tembris help keygen'\n"},
        {{"keygen", "-k", "k.pub"},
         "tembris: keygen has no option -k; see 'tembris help keygen'\n"},
        {{"attack", "-g", "1", "plain"},
         "tembris: attack has no option -g; see 'tembris help attack'\n"},
        {{"attack", "-k", "k.pub", "--phrase-file", "phrase", "plain"},
         "tembris: attack has no option --phrase-file; see 'tembris help attack'\n"},
        {{"report", "-q"}, "tembris: report has no option -q; see 'tembris help report'\n"},
        {{"encrypt", "--force"},
         "tembris: encrypt has no option --force; see 'tembris help encrypt'\n"},
    });
}

TEST(cli_slips_test, a_public_key_for_decrypt_points_to_attack) {
    expect_slips({
        {{"decrypt", "-k", "k.pub", "plain"}, decrypt_with_public_key},
        {{"decrypt", "-kk.pub", "plain"}, decrypt_with_public_key},
        {{"decrypt", "--public-key", "k.pub", "-o", "out", "plain"}, decrypt_with_public_key},
        {{"decrypt", "--public-key=k.pub", "plain"}, decrypt_with_public_key},
        {{"decrypt", "-q", "-k", "k.pub"}, decrypt_with_public_key},
    });
}

TEST(cli_slips_test, a_phrase_on_the_command_line_points_to_the_phrase_sources) {
    expect_slips({
        {{"encrypt", "-g", "1", "--phrase", "abc", "plain"}, phrase_slip},
        {{"decrypt", "--phrase", "abc", "plain"}, phrase_slip},
        {{"keygen", "-g", "1", "--phrase=abc", "-o", "k"}, phrase_slip},
        {{"show", "-g", "1", "--phrase", "abc"}, phrase_slip},
        {{"report", "-g", "1", "--phrase", "abc", "-o", "r.html"}, phrase_slip},
        {{"attack", "--phrase", "abc"}, phrase_slip},
        {{"--phrase", "abc", "encrypt"}, phrase_slip},
    });
}

TEST(cli_slips_test, a_surplus_argument_is_named) {
    expect_slips({
        {{"encrypt", "-k", "k.pub", "-o", "out", "plain", "b", "c"},
         "tembris: encrypt takes at most one input file; b is one too many\n"},
        {{"decrypt", "-g", "1", "--phrase-file", "phrase", "plain", "extra"},
         "tembris: decrypt takes at most one input file; extra is one too many\n"},
        {{"attack", "-k", "k.pub", "plain", "-", "-o", "out"},
         "tembris: attack takes at most one input file; - is one too many\n"},
        // A command's name later on the line is a word of this command, never a second run.
        {{"encrypt", "-k", "k.pub", "-o", "out", "plain", "decrypt"},
         "tembris: encrypt takes at most one input file; decrypt is one too many\n"},
        // After --, words that look like options are file names.
        {{"encrypt", "-k", "k.pub", "--", "-a", "--pubkey"},
         "tembris: encrypt takes at most one input file; --pubkey is one too many\n"},
        // A value that looks like an option is still the option's value.
        {{"encrypt", "-k", "k.pub", "-o", "--raw", "plain", "x"},
         "tembris: encrypt takes at most one input file; x is one too many\n"},
        {{"keygen", "-g", "1", "--phrase-file", "phrase", "my.pub"},
         "tembris: keygen takes no input file; my.pub is one too many\n"},
        {{"report", "-g", "1", "plain"},
         "tembris: report takes no input file; plain is one too many\n"},
    });
}

TEST(cli_slips_test, numbers_are_decimal_digits_only) {
    const std::string p = "phrase";
    expect_slips({
        {{"encrypt", "-k", "k.pub", "-j", "0x40", "plain"},
         "tembris: --jobs: 0x40 is not a decimal number\n"},
        {{"encrypt", "-k", "k.pub", "--jobs", "x", "plain"},
         "tembris: --jobs: x is not a decimal number\n"},
        {{"encrypt", "-k", "k.pub", "-j", "+4", "plain"},
         "tembris: --jobs: +4 is not a decimal number\n"},
        {{"encrypt", "-k", "k.pub", "-j", " 4", "plain"},
         "tembris: --jobs:  4 is not a decimal number\n"},
        {{"encrypt", "-k", "k.pub", "-j", "4 ", "plain"},
         "tembris: --jobs: 4  is not a decimal number\n"},
        {{"encrypt", "-k", "k.pub", "-j", "4e0", "plain"},
         "tembris: --jobs: 4e0 is not a decimal number\n"},
        {{"encrypt", "-k", "k.pub", "-j", "4.0", "plain"},
         "tembris: --jobs: 4.0 is not a decimal number\n"},
        {{"encrypt", "-k", "k.pub", "-j", "", "plain"}, "tembris: --jobs: the value is empty\n"},
        {{"encrypt", "-k", "k.pub", "--jobs=", "plain"}, "tembris: --jobs: the value is empty\n"},
        {{"encrypt", "-k", "k.pub", "-j", "65", "plain"},
         "tembris: --jobs: Value 65 not in range 1 to 64\n"},
        {{"encrypt", "-k", "k.pub", "-j", "0", "plain"},
         "tembris: --jobs: Value 0 not in range 1 to 64\n"},
        {{"encrypt", "-k", "k.pub", "-j", "000", "plain"},
         "tembris: --jobs: Value 000 not in range 1 to 64\n"},
        {{"encrypt", "-k", "k.pub", "-j", "99999999999999999999999", "plain"},
         "tembris: --jobs: Value 99999999999999999999999 not in range 1 to 64\n"},
        // Ten, not eight.
        {{"encrypt", "-g", "010", "--phrase-file", p, "plain"},
         "tembris: --groups: Value 010 not in range 1 to 5\n"},
        {{"encrypt", "-g", "0x1", "--phrase-file", p, "plain"},
         "tembris: --groups: 0x1 is not a decimal number\n"},
        {{"encrypt", "-g", "-1", "--phrase-file", p, "plain"},
         "tembris: --groups: -1 is not a decimal number\n"},
        {{"encrypt", "-g", "", "--phrase-file", p, "plain"},
         "tembris: --groups: the value is empty\n"},
        {{"encrypt", "-g", "1", "--phrase-fd", "-1", "plain"},
         "tembris: --phrase-fd: -1 is not a decimal number\n"},
        {{"encrypt", "-g", "1", "--phrase-fd", "0x3", "plain"},
         "tembris: --phrase-fd: 0x3 is not a decimal number\n"},
        {{"encrypt", "-g", "1", "--phrase-fd", "2147483648", "plain"},
         "tembris: --phrase-fd: Value 2147483648 not in range 0 to 2147483647\n"},
    });
}

TEST(cli_slips_test, leading_zeros_do_not_make_octal) {
    ScratchFolder f;
    write_file(f / "plain", bytes_of_size(1000));
    std::filesystem::copy_file(g_path(1, "phrase"), f / "phrase");
    write_file(f / "other", "another phrase\n");
    const ProgramResult plain_run = tembris_cli(
        {"encrypt", "-g", "1", "--phrase-file", "phrase", "-o", "expected", "plain"}, f.path());
    ASSERT_EQ(plain_run.status, 0) << plain_run.err;
    // Descriptor 010 is ten: octal would read descriptor 8, which holds another phrase. 08,
    // no octal number, is eight jobs; 05 five groups.
    const ProgramResult r = run_program(
        "/bin/bash",
        {"-c", std::string(TEMBRIS_BIN) +
                   " encrypt -g 01 --phrase-fd 010 -j 08 -o got plain 10<phrase 8<other"},
        "", f.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(f / "got"), read_file(f / "expected"));
    const ProgramResult five =
        tembris_cli({"keygen", "-g", "05", "--phrase-file", "phrase", "-o", "k5.pub"}, f.path());
    EXPECT_EQ(five.status, 0) << five.err;
    EXPECT_EQ(std::filesystem::file_size(f / "k5.pub"), 3848u);
}

}  // namespace
}  // namespace tembris::testing
