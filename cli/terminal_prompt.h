// Asking for the key phrase on the controlling terminal without showing what is typed.
#pragma once

#include <optional>
#include <string>

namespace tembris {

// Writes `prompt` to the terminal, reads one line with echo off, then moves to a new
// line. Nothing when the process has no terminal. Echo comes back even when the read
// is interrupted by a signal, which then ends the process as it would have.
std::optional<std::string> ask_on_terminal(const char* prompt);

// A harness, which must never wait for a person, names a path that does not exist: the
// process then has no terminal to ask on. /dev/tty, the default, is the terminal itself.
void set_terminal_name(const char* name);

}  // namespace tembris
