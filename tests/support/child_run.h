// Runs a piece of the system in a forked child with scripted console input, and gives
// back exactly what it wrote on each stream and how it ended.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "program_run.h"

namespace tembris::testing {

struct ChildResult {
    std::string out;  // standard output, byte for byte
    std::string err;  // the error stream, byte for byte
    int status = -1;  // exit status; 0 when `body` returned
};

// `body` runs with standard input reading `input` and then end of input. Whatever the
// child changes (matrices, globals) stays in the child; files it writes stay behind.
inline ChildResult run_in_child(const std::function<void()>& body, const std::string& input = "") {
    const ConsoleFiles console(input);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        console.attach();
        body();
        std::fflush(nullptr);
        ::_exit(0);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    ChildResult result;
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.out = console.out();
    result.err = console.err();
    return result;
}

}  // namespace tembris::testing
