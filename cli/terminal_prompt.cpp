// The no-echo key prompt on /dev/tty.
#include "cli/terminal_prompt.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/failures.h"

namespace tembris {

namespace {

// What a signal handler needs to give the terminal its echo back.
const char* terminal_name = "/dev/tty";
volatile sig_atomic_t restore_fd = -1;
struct termios saved_mode;

void restore_and_reraise(int signal_number) {
    if (restore_fd >= 0) {
        ::tcsetattr(restore_fd, TCSAFLUSH, &saved_mode);
    }
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void write_all(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0 && errno != EINTR) {
            return;
        }
        if (n > 0) {
            text += n;
            left -= static_cast<size_t>(n);
        }
    }
}

}  // namespace

void set_terminal_name(const char* name) { terminal_name = name; }

std::optional<std::string> ask_on_terminal(const char* prompt) {
    const int fd = ::open(terminal_name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct termios mode;
    const bool has_mode = ::tcgetattr(fd, &mode) == 0;
    struct sigaction restore {};
    struct sigaction old_int {
    }, old_term{}, old_hup{}, old_quit{};
    if (has_mode) {
        saved_mode = mode;
        restore.sa_handler = restore_and_reraise;
        ::sigemptyset(&restore.sa_mask);
        ::sigaction(SIGINT, &restore, &old_int);
        ::sigaction(SIGTERM, &restore, &old_term);
        ::sigaction(SIGHUP, &restore, &old_hup);
        ::sigaction(SIGQUIT, &restore, &old_quit);
        restore_fd = fd;
        struct termios quiet = mode;
        quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL));
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    write_all(fd, prompt);
    std::string line;
    bool failed = false;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0 || c == '\n') {
            break;
        }
        line.push_back(c);
    }
    const int saved_errno = errno;
    if (has_mode) {
        ::tcsetattr(fd, TCSAFLUSH, &mode);
        restore_fd = -1;
        ::sigaction(SIGINT, &old_int, nullptr);
        ::sigaction(SIGTERM, &old_term, nullptr);
        ::sigaction(SIGHUP, &old_hup, nullptr);
        ::sigaction(SIGQUIT, &old_quit, nullptr);
    }
    // The typed line end was not echoed: give the terminal its new line.
    write_all(fd, "\n");
    ::close(fd);
    if (failed) {
        errno = saved_errno;
        fail_with_errno("cannot read the key phrase from the terminal");
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

}  // namespace tembris
