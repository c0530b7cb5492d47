// Closed standard descriptors found at the start, and the signals that writes may raise.
#include "cli/standard_descriptors.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tembris {

namespace {
bool was_closed[3] = {false, false, false};
}  // namespace

void guard_standard_descriptors() {
    for (int fd = 0; fd < 3; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) {
            continue;
        }
        was_closed[fd] = true;
        // The lowest free descriptor is this one, the others below it being open.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
}

int end_for_reader_gone() {
    std::fflush(stderr);
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe_only;
    ::sigemptyset(&pipe_only);
    ::sigaddset(&pipe_only, SIGPIPE);
    ::sigprocmask(SIG_UNBLOCK, &pipe_only, nullptr);
    ::raise(SIGPIPE);
    return 128 + SIGPIPE;
}

bool standard_descriptor_was_closed(int fd) { return fd >= 0 && fd < 3 && was_closed[fd]; }

}  // namespace tembris
