// Runs the built program with a pseudo-terminal as its controlling terminal, types into
// it when a text appears, and gives back everything the terminal showed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "program_run.h"

namespace tembris::testing {

struct TerminalRun {
    std::vector<std::string> arguments;
    std::filesystem::path folder;
    bool stdin_on_terminal = false;   // otherwise standard input is `input`
    bool stdout_on_terminal = false;  // otherwise it is captured in `out`
    bool stderr_on_terminal = false;  // otherwise it is captured in `err`
    unsigned short columns = 0;       // the terminal's width; 0 leaves it unset
    std::string input;
    std::string wait_for;  // typed is sent once the terminal has shown this
    std::string typed;
    // How long after its text appears an answer is typed: a person's pace, where a test
    // needs the program to be reading already.
    int answer_after_ms = 0;
    // Further texts to wait for and answers to type, in order, after the first.
    std::vector<std::pair<std::string, std::string>> then;
    // Called in the parent once the child runs; may feed `input` slowly through a pipe.
    std::function<void(int pipe_to_stdin)> feeder;
};

struct TerminalResult {
    std::string screen;  // all the terminal showed
    std::string out;
    std::string err;
    int status = -1;
    bool echo_after = false;  // the terminal echoes again once the program ended
};

inline TerminalResult run_on_terminal(const TerminalRun& run, int seconds = 60) {
    TerminalResult result;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        return result;
    }
    const std::string slave_name = ::ptsname(master);
    const ConsoleFiles console(run.input);
    int feed[2] = {-1, -1};
    if (run.feeder && ::pipe(feed) != 0) {
        return result;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        const int slave = ::open(slave_name.c_str(), O_RDWR);
        ::ioctl(slave, TIOCSCTTY, 0);
        if (run.columns != 0) {
            struct winsize size {};
            size.ws_row = 24;
            size.ws_col = run.columns;
            ::ioctl(slave, TIOCSWINSZ, &size);
        }
        console.attach();
        if (run.feeder) {
            ::dup2(feed[0], 0);
            ::close(feed[0]);
            ::close(feed[1]);
        }
        if (run.stdin_on_terminal) ::dup2(slave, 0);
        if (run.stdout_on_terminal) ::dup2(slave, 1);
        if (run.stderr_on_terminal) ::dup2(slave, 2);
        ::close(slave);
        ::close(master);
        if (::chdir(run.folder.c_str()) != 0) ::_exit(120);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(TEMBRIS_BIN));
        for (const auto& a : run.arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(TEMBRIS_BIN, argv.data());
        ::_exit(121);
    }
    // Kept open here so that reading the master never fails before the child is done.
    const int slave_here = ::open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    if (run.feeder) {
        ::close(feed[0]);
        run.feeder(feed[1]);
        ::close(feed[1]);
    }
    std::vector<std::pair<std::string, std::string>> answers;
    if (!run.wait_for.empty() || !run.typed.empty()) answers.emplace_back(run.wait_for, run.typed);
    answers.insert(answers.end(), run.then.begin(), run.then.end());
    size_t answered = 0;
    size_t seen_up_to = 0;  // each text is looked for after the one before it
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int wstatus = 0;
    bool exited = false;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
            char buffer[4096];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) result.screen.append(buffer, static_cast<size_t>(n));
        }
        while (answered < answers.size()) {
            const auto& [wait_for, typed] = answers[answered];
            const size_t at = result.screen.find(wait_for, seen_up_to);
            if (at == std::string::npos) break;
            if (run.answer_after_ms > 0) {
                ::usleep(static_cast<useconds_t>(run.answer_after_ms) * 1000);
            }
            (void)!::write(master, typed.data(), typed.size());
            seen_up_to = at + wait_for.size();
            ++answered;
        }
        if (!exited && ::waitpid(pid, &wstatus, WNOHANG) == pid) {
            exited = true;
            continue;  // one more pass collects what the program wrote last
        }
        if (exited) {
            pollfd q{master, POLLIN, 0};
            if (::poll(&q, 1, 50) <= 0) break;
        }
    }
    if (!exited) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &wstatus, 0);
    }
    struct termios mode {};
    if (::tcgetattr(slave_here, &mode) == 0) result.echo_after = (mode.c_lflag & ECHO) != 0;
    ::close(slave_here);
    ::close(master);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.out = console.out();
    result.err = console.err();
    return result;
}

}  // namespace tembris::testing
