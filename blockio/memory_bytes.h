// Bytes in memory as the pump's source and sink: whole files a front end holds (the
// page's, a script's) go through the same framed stream as files on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "blockio/block_pump.h"
#include "blockio/lookahead_source.h"

namespace tembris {

// `count` bytes at `bytes`, read from the start; they must stay in place while it reads.
class MemorySource : public LookaheadSource {
  public:
    MemorySource(const uint8_t* bytes, size_t count) : bytes_(bytes), count_(count) {}
    size_t read(uint8_t* bytes, size_t count) override;
    std::optional<uint64_t> known_size() const override { return count_; }
    bool read_at(uint64_t offset, uint8_t* bytes, size_t count) const override;

  private:
    const uint8_t* bytes_;
    size_t count_;
    size_t at_ = 0;
};

// Every byte written, in order.
class MemorySink : public ByteSink {
  public:
    void write(const uint8_t* bytes, size_t count) override;
    std::vector<uint8_t>& bytes() { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

}  // namespace tembris
