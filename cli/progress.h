// Progress of a long encryption or decryption on a terminal's error stream.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace tembris {

// Shows nothing for the first second, then at most ten updates a second of bytes done,
// the total when known and the rate, on one line that is cleared at the end. Off when
// `wanted` is false (-q) or the error stream is not a terminal.
class Progress {
  public:
    Progress(bool wanted, std::optional<uint64_t> total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void advance(uint64_t bytes_done);
    // The most bytes advance() was told were done, shown or not.
    uint64_t done() const { return done_; }
    // Clears the line, so that what follows on the error stream starts a clean line.
    void finish();

  private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    bool shown_ = false;
    uint64_t done_ = 0;
    std::optional<uint64_t> total_;
    Clock::time_point start_;
    Clock::time_point last_;
};

}  // namespace tembris
