// A source that may know its whole length and read bytes ahead of the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "blockio/block_pump.h"

namespace tembris {

// A regular file, or bytes in memory: its length and any bytes at an offset (from its very
// start) can be read before the stream gets there, so that a framed file's last blocks are
// checked before any of its plaintext goes out. A pipe knows neither, and says so.
class LookaheadSource : public ByteSource {
  public:
    // The whole length, when it is known before the end is read.
    virtual std::optional<uint64_t> known_size() const = 0;
    // Fills `bytes` with the `count` bytes at `offset` without moving the stream; false
    // when they cannot be read (the stream then reports what went wrong).
    virtual bool read_at(uint64_t offset, uint8_t* bytes, size_t count) const = 0;
};

}  // namespace tembris
