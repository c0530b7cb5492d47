// Runs a piece of the system in a forked child with scripted console input, and gives
// back exactly what it wrote on each stream and how it ended.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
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
    char in_name[] = "/tmp/tembris-child-in-XXXXXX";
    char out_name[] = "/tmp/tembris-child-out-XXXXXX";
    char err_name[] = "/tmp/tembris-child-err-XXXXXX";
    const int in_fd = ::mkstemp(in_name);
    const int out_fd = ::mkstemp(out_name);
    const int err_fd = ::mkstemp(err_name);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0 ||
        ::write(in_fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        throw std::runtime_error("cannot make the child's console files");
    }
    ::lseek(in_fd, 0, SEEK_SET);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in_fd, 0);
        ::dup2(out_fd, 1);
        ::dup2(err_fd, 2);
        body();
        std::fflush(nullptr);
        ::_exit(0);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    ChildResult result;
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    ::close(in_fd);
    ::close(out_fd);
    ::close(err_fd);
    result.out = read_file(out_name);
    result.err = read_file(err_name);
    ::unlink(in_name);
    ::unlink(out_name);
    ::unlink(err_name);
    return result;
}

}  // namespace tembris::testing
