// The progress line: bytes done, total, rate; only on a terminal.
#include "cli/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace tembris {

namespace {
constexpr auto quiet_start = std::chrono::seconds(1);
constexpr auto update_every = std::chrono::milliseconds(100);

double mebibytes(uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }
}  // namespace

Progress::Progress(bool wanted, std::optional<uint64_t> total)
    : enabled_(wanted && ::isatty(2) == 1), total_(total), start_(Clock::now()), last_(start_) {}

Progress::~Progress() { finish(); }

void Progress::advance(uint64_t bytes_done) {
    done_ = std::max(done_, bytes_done);
    if (!enabled_) {
        return;
    }
    const auto now = Clock::now();
    if (now - start_ < quiet_start || (shown_ && now - last_ < update_every)) {
        return;
    }
    last_ = now;
    shown_ = true;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = mebibytes(bytes_done) / seconds;
    if (total_ && *total_ > 0) {
        std::fprintf(stderr, "\rtembris: %.1f of %.1f MiB (%d%%), %.1f MiB/s\033[K",
                     mebibytes(bytes_done), mebibytes(*total_),
                     static_cast<int>(100.0 * static_cast<double>(bytes_done) /
                                      static_cast<double>(*total_)),
                     rate);
    } else {
        std::fprintf(stderr, "\rtembris: %.1f MiB, %.1f MiB/s\033[K", mebibytes(bytes_done), rate);
    }
    std::fflush(stderr);
}

void Progress::finish() {
    if (shown_) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        shown_ = false;
    }
}

}  // namespace tembris
