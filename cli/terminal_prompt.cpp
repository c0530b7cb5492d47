// The no-echo key prompt on the controlling terminal, through readpassphrase(3).
#include "cli/terminal_prompt.h"

#include <bsd/readpassphrase.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "cli/failures.h"

namespace tembris {

namespace {

constexpr const char* controlling_terminal = "/dev/tty";
const char* terminal_name = controlling_terminal;

// Room for far more than the bytes that count, so that a longer phrase is still seen to be
// longer; readpassphrase(3) drops what does not fit and reads on to the line end.
constexpr size_t answer_room = 4096;

}  // namespace

void set_terminal_name(const char* name) { terminal_name = name; }

std::optional<std::string> ask_on_terminal(const char* prompt) {
    if (std::strcmp(terminal_name, controlling_terminal) != 0 &&
        ::access(terminal_name, R_OK | W_OK) != 0) {
        return std::nullopt;
    }
    std::vector<char> answer(answer_room + 1, '\0');
    // RPP_REQUIRE_TTY: never the standard input in place of a terminal. readpassphrase(3)
    // turns echo off, gives it back on every way out (a signal too, which it then raises
    // again) and writes the line end that was not echoed.
    const char* read = ::readpassphrase(prompt, answer.data(), answer.size(), RPP_REQUIRE_TTY);
    if (read == nullptr) {
        if (errno == ENOTTY) {
            return std::nullopt;
        }
        fail_with_errno("cannot read the key phrase from the terminal");
    }
    std::string line(answer.data());
    ::explicit_bzero(answer.data(), answer.size());
    return line;
}

}  // namespace tembris
