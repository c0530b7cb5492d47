// The command line on a terminal: the key prompt without echo, no ciphertext on the
// screen, and progress only where a person watches.
#include <gtest/gtest.h>

#include <thread>

#include "cli_run.h"
#include "terminal_run.h"

namespace tembris::testing {
namespace {

namespace fs = std::filesystem;

TEST(cli_terminal_test, the_phrase_is_asked_on_the_terminal_and_never_shown) {
    ScratchFolder f;
    TerminalRun run;
    run.arguments = {"keygen", "-g", "2", "-o", "key.pub"};
    run.folder = f.path();
    run.wait_for = "Key phrase: ";
    run.typed = vector_phrase(2) + "\n";
    const TerminalResult r = run_on_terminal(run);
    EXPECT_EQ(r.status, 0) << r.err;
    // The prompt, then only the line end the program gives back for the unechoed one.
    EXPECT_EQ(r.screen, "Key phrase: \r\n");
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_TRUE(read_file(f / "key.pub") == g_vector(2, "pub"));
    EXPECT_TRUE(r.echo_after);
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

TEST(cli_terminal_test, ciphertext_is_never_written_to_a_terminal) {
    ScratchFolder f;
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"encrypt", "-g", "1", "--phrase-file", phrase_path(1), vector_path("sample.plain")},
             {"encrypt", "-k", vector_path("g1.pub"), "-o", "-", vector_path("sample.plain")},
             {"keygen", "-g", "1", "--phrase-file", phrase_path(1), "-o", "-"},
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
    run.arguments = {
        "decrypt", "--raw", "-g", "1", "--phrase-file", phrase_path(1), vector_path("g1.cipher")};
    run.folder = f.path();
    run.stdout_on_terminal = true;
    const TerminalResult r = run_on_terminal(run);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(r.screen.empty());
}

// Encrypts 3 MiB that arrive through a pipe over about two seconds.
TerminalResult slow_encryption(const fs::path& folder, bool quiet, bool stderr_on_terminal) {
    TerminalRun run;
    run.arguments = {"encrypt", "-g", "1", "--phrase-file", phrase_path(1), "-o", "sealed"};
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

}  // namespace
}  // namespace tembris::testing
