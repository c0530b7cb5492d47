// Asking for the key phrase on the controlling terminal without showing what is typed.
#pragma once

#include <optional>
#include <string>

namespace tembris {

// Writes `prompt` to the terminal, reads one line with echo off, then moves to a new
// line. Nothing when the process has no terminal. Echo comes back even when the read
// is interrupted by a signal that ends the process.
std::optional<std::string> ask_on_terminal(const char* prompt);

// The terminal asked: /dev/tty unless a harness, which must never wait for a person,
// names another (one that does not exist stands for no terminal at all).
void set_terminal_name(const char* name);

}  // namespace tembris
