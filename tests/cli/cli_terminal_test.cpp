// The command line on a terminal: the key prompt without echo, no ciphertext on the
// screen, and progress only where a person watches.
#include <gtest/gtest.h>

#include <thread>

#include "cli_run.h"
#include "terminal_run.h"

namespace tembris::testing {
namespace {

namespace fs = std::filesystem;

// A run that types `first` at the prompt, and `second` when asked again.
TerminalRun typing(const fs::path& folder, std::vector<std::string> arguments,
                   const std::string& first, const std::string& second = "") {
    TerminalRun run;
    run.arguments = std::move(arguments);
    run.folder = folder;
    run.wait_for = "Key phrase: ";
    run.typed = first;
    if (!second.empty()) run.then = {{"Same key phrase again: ", second}};
    return run;
}

const std::string asked_twice = "Key phrase: \r\nSame key phrase again: \r\n";

TEST(cli_terminal_test, new_keys_ask_for_the_phrase_twice_and_never_show_it) {
    ScratchFolder f;
    const std::string typed = phrase_of(2) + "\n";
    const TerminalResult keygen = run_on_terminal(
        typing(f.path(), {"keygen", "-g", "2", "-o", "key.pub", "--private-key-out", "key.priv"},
               typed, typed));
    EXPECT_EQ(keygen.status, 0) << keygen.err;
    // The prompts, then only the line ends the program gives back for the unechoed ones.
    EXPECT_EQ(keygen.screen, asked_twice);
    EXPECT_EQ(keygen.out + keygen.err, "");
    EXPECT_TRUE(read_file(f / "key.pub") == g_file(2, "pub"));
    EXPECT_TRUE(read_file(f / "key.priv") == g_file(2, "priv"));
    EXPECT_TRUE(keygen.echo_after);

    const TerminalResult encrypt = run_on_terminal(typing(
        f.path(), {"encrypt", "--raw", "-g", "2", "-o", "sealed", vector_path("sample.plain")},
        typed, typed));
    EXPECT_EQ(encrypt.status, 0) << encrypt.err;
    EXPECT_EQ(encrypt.screen, asked_twice);
    EXPECT_EQ(encrypt.out + encrypt.err, "");
    EXPECT_TRUE(read_file(f / "sealed") == g_file(2, "cipher"));
}

TEST(cli_terminal_test, two_different_phrases_write_nothing_and_fail_with_status_1) {
    ScratchFolder f;
    const std::string typed = phrase_of(1) + "\n";
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"keygen", "-g", "1", "-o", "key.pub", "--private-key-out", "key.priv"},
             {"encrypt", "-g", "1", "-o", "sealed", vector_path("sample.plain")},
             {"encrypt", "--raw", "-g", "1", "-o", "sealed", vector_path("sample.plain")},
         }) {
        // A typo, and a phrase that differs only after the bytes that count.
        for (const std::string& second : {phrase_of(1) + "s\n", std::string(300, 'p') + "\n"}) {
            const std::string first = second[0] == 'p' ? std::string(300, 'p') + "q\n" : typed;
            const TerminalResult r = run_on_terminal(typing(f.path(), arguments, first, second));
            EXPECT_EQ(r.status, 1) << arguments[0];
            EXPECT_EQ(r.err, "tembris: the two phrases differ\n");
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.screen, asked_twice);
            EXPECT_TRUE(r.echo_after);
            EXPECT_EQ(folder_names(f.path()), std::vector<std::string>{}) << arguments[0];
        }
    }
}

TEST(cli_terminal_test, decrypt_show_and_report_ask_once) {
    ScratchFolder f;
    const std::string typed = phrase_of(1) + "\n";
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"decrypt", "--raw", "-g", "1", "-o", "plain", vector_path("g1.cipher")},
             {"show", "-g", "1", "-o", "matrices", "key_M"},
             {"report", "-g", "1", "-o", "report.html"},
         }) {
        const TerminalResult r = run_on_terminal(typing(f.path(), arguments, typed));
        EXPECT_EQ(r.status, 0) << arguments[0] << ": " << r.err;
        EXPECT_EQ(r.screen, "Key phrase: \r\n") << arguments[0];
        EXPECT_EQ(r.out + r.err, "");
    }
    EXPECT_TRUE(read_file(f / "plain") == g_file(1, "decrypted"));
}

TEST(cli_terminal_test, a_typed_phrase_longer_than_254_bytes_is_warned_of_once) {
    ScratchFolder f;
    const std::string kept(254, 'k');
    const TerminalResult longer =
        run_on_terminal(typing(f.path(), {"keygen", "-g", "1", "-o", "long.pub"},
                               kept + "and more\n", kept + "and more\n"));
    EXPECT_EQ(longer.status, 0);
    EXPECT_EQ(longer.err, "tembris: warning: only the first 254 bytes of the key phrase count\n");
    const TerminalResult exact = run_on_terminal(
        typing(f.path(), {"keygen", "-g", "1", "-o", "exact.pub"}, kept + "\n", kept + "\n"));
    EXPECT_EQ(exact.status, 0);
    EXPECT_EQ(exact.err, "");
    EXPECT_TRUE(read_file(f / "long.pub") == read_file(f / "exact.pub"));
}

TEST(cli_terminal_test, an_empty_answer_is_the_empty_phrase) {
    ScratchFolder f;
    TerminalRun run;
    run.arguments = {"show", "-g", "1"};
    run.folder = f.path();
    run.wait_for = "Key phrase: ";
    run.typed = "\n";
    const TerminalResult r = run_on_terminal(run);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tembris: the key phrase is empty\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.echo_after);
}

TEST(cli_terminal_test, interrupted_at_the_prompt_the_terminal_echoes_again) {
    ScratchFolder f;
    TerminalRun run;
    run.arguments = {"keygen", "-g", "1", "-o", "key.pub"};
    run.folder = f.path();
    run.wait_for = "Key phrase: ";
    run.typed = "half a phr\x03";  // Ctrl-C, which the terminal turns into SIGINT
    // Typed while the prompt waits, as a person types: a Ctrl-C in the instant between the
    // prompt and the read is held by the prompt until the next key.
    run.answer_after_ms = 200;
    const TerminalResult r = run_on_terminal(run);
    EXPECT_EQ(r.status, -1);  // ended by the signal
    EXPECT_EQ(r.screen.find("half"), std::string::npos);
    EXPECT_TRUE(r.echo_after);
    EXPECT_EQ(folder_names(f.path()), std::vector<std::string>{});
}

TEST(cli_terminal_test, ciphertext_is_never_written_to_a_terminal) {
    ScratchFolder f;
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"encrypt", "-g", "1", "--phrase-file", g_path(1, "phrase"),
              vector_path("sample.plain")},
             {"encrypt", "-k", vector_path("g1.pub"), "-o", "-", vector_path("sample.plain")},
             // The names of the terminal's descriptor are the terminal.
             {"encrypt", "-k", vector_path("g1.pub"), "-o", "/dev/stdout",
              vector_path("sample.plain")},
             {"encrypt", "-k", vector_path("g1.pub"), "-o", "/proc/self/fd/1",
              vector_path("sample.plain")},
             {"keygen", "-g", "1", "--phrase-file", g_path(1, "phrase"), "-o", "-"},
             {"keygen", "-g", "1", "--phrase-file", g_path(1, "phrase"), "-o", "/dev/fd/1"},
             // The report and pictures: large, and the report holds the private key.
             {"report", "-g", "1", "--phrase-file", g_path(1, "phrase")},
             {"report", "-k", vector_path("g1.pub")},
             {"show", "-g", "1", "--phrase-file", g_path(1, "phrase"), "--format", "svg", "key_M"},
         }) {
        TerminalRun run;
        run.arguments = arguments;
        run.folder = f.path();
        run.stdout_on_terminal = true;
        const TerminalResult r = run_on_terminal(run);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.screen, "");
        EXPECT_EQ(r.err.rfind("tembris: refusing to write ", 0), 0u) << r.err;
    }
    // Decrypted text may go to the terminal.
    TerminalRun run;
    run.arguments = {"decrypt",
                     "--raw",
                     "-g",
                     "1",
                     "--phrase-file",
                     g_path(1, "phrase"),
                     vector_path("g1.cipher")};
    run.folder = f.path();
    run.stdout_on_terminal = true;
    const TerminalResult r = run_on_terminal(run);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(r.screen.empty());
}

// Encrypts 3 MiB that arrive through a pipe over about two seconds.
TerminalResult slow_encryption(const fs::path& folder, bool quiet, bool stderr_on_terminal) {
    TerminalRun run;
    run.arguments = {"encrypt", "-g", "1", "--phrase-file", g_path(1, "phrase"), "-o", "sealed"};
    if (quiet) run.arguments.push_back("-q");
    run.folder = folder;
    run.stderr_on_terminal = stderr_on_terminal;
    run.feeder = [](int pipe) {
        std::thread([pipe = ::dup(pipe)] {
            const std::string piece(256 * 1024, 'x');
            for (int i = 0; i < 12; ++i) {
                (void)!::write(pipe, piece.data(), piece.size());
                std::this_thread::sleep_for(std::chrono::milliseconds(170));
            }
            ::close(pipe);
        }).detach();
    };
    return run_on_terminal(run);
}

TEST(cli_terminal_test, progress_shows_on_a_terminal_after_a_second_and_is_cleared) {
    ScratchFolder f;
    const TerminalResult shown = slow_encryption(f.path(), false, true);
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.screen.rfind("\rtembris: ", 0), 0u) << shown.screen;
    EXPECT_NE(shown.screen.find(" MiB, "), std::string::npos) << shown.screen;
    EXPECT_NE(shown.screen.find(" MiB/s"), std::string::npos) << shown.screen;
    const std::string clear = "\r\033[K";
    EXPECT_EQ(shown.screen.substr(shown.screen.size() - clear.size()), clear);

    const TerminalResult quiet = slow_encryption(f.path(), true, true);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.screen, "");
    const TerminalResult piped = slow_encryption(f.path(), false, false);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(read_file(f / "sealed").size(), 16 + 3u * 1024 * 1024 + 18);
}

// Standard input on a terminal ends with one Ctrl-D, as cat's does; when the error stream is
// a terminal too, the command says once, after the phrase prompts, that it reads it.
TEST(cli_terminal_test, standard_input_on_a_terminal_is_announced_and_ends_with_one_ctrl_d) {
    const std::string notice = "tembris: reading standard input; end it with Ctrl-D\r\n";
    const std::string typed_phrase = phrase_of(2) + "\n";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        bool stderr_on_terminal;
        std::vector<std::pair<std::string, std::string>> answers;  // text shown, then typed
        std::string screen;
        std::string plaintext;  // what the framed output holds
    };
    const std::vector<Case> cases = {
        {"a line, then Ctrl-D",
         {"encrypt", "-k", "k2.pub", "-o", "out"},
         true,
         {{notice, "hello\n"}, {"hello\r\n", "\x04"}},
         notice + "hello\r\n",
         "hello\n"},
        {"Ctrl-D alone",
         {"encrypt", "-k", "k2.pub", "-o", "out"},
         true,
         {{notice, "\x04"}},
         notice,
         ""},
        {"a part line, then Ctrl-D twice",
         {"encrypt", "-k", "k2.pub", "-o", "out"},
         true,
         {{notice, "ab\x04"}, {"ab", "\x04"}},
         notice + "ab",
         "ab"},
        {"after the phrase prompts",
         {"encrypt", "-g", "2", "-o", "out"},
         true,
         {{"Key phrase: ", typed_phrase},
          {"Same key phrase again: ", typed_phrase},
          {notice, "hi\n"},
          {"hi\r\n", "\x04"}},
         asked_twice + notice + "hi\r\n",
         "hi\n"},
        {"-q says nothing",
         {"encrypt", "-q", "-k", "k2.pub", "-o", "out"},
         true,
         {{"", "hello\n\x04"}},
         "hello\r\n",
         "hello\n"},
        {"the error stream elsewhere",
         {"encrypt", "-k", "k2.pub", "-o", "out"},
         false,
         {{"", "hello\n\x04"}},
         "hello\r\n",
         "hello\n"},
    };
    for (const Case& c : cases) {
        ScratchFolder f;
        write_file(f / "k2.pub", g_file(2, "pub"));
        TerminalRun run;
        run.arguments = c.arguments;
        run.folder = f.path();
        run.stdin_on_terminal = true;
        run.stderr_on_terminal = c.stderr_on_terminal;
        run.answer_after_ms = 100;
        run.wait_for = c.answers[0].first;
        run.typed = c.answers[0].second;
        run.then.assign(c.answers.begin() + 1, c.answers.end());
        const TerminalResult r = run_on_terminal(run, 10);
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
        EXPECT_EQ(r.screen, c.screen) << c.what;
        EXPECT_EQ(r.out + r.err, "") << c.what;
        const ProgramResult same =
            tembris_cli({"encrypt", "-k", "k2.pub", "-o", "piped"}, f.path(), c.plaintext);
        ASSERT_EQ(same.status, 0);
        EXPECT_TRUE(read_file(f / "out") == read_file(f / "piped")) << c.what;
    }
    // decrypt and attack announce it as encrypt does.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"decrypt", "--private-key", "k2.prv", "-o", "out"},
          std::vector<std::string>{"attack", "-k", "k2.pub", "-o", "out"}}) {
        ScratchFolder f;
        write_file(f / "k2.pub", g_file(2, "pub"));
        write_file(f / "k2.prv", g_file(2, "priv"));
        TerminalRun run;
        run.arguments = arguments;
        run.folder = f.path();
        run.stdin_on_terminal = true;
        run.stderr_on_terminal = true;
        run.wait_for = notice;
        run.typed = "\x04";
        const TerminalResult r = run_on_terminal(run, 10);
        EXPECT_EQ(r.status, 1) << arguments[0];
        EXPECT_EQ(r.screen.rfind(notice + "tembris: ", 0), 0u) << arguments[0] << ": " << r.screen;
    }
}

}  // namespace
}  // namespace tembris::testing
