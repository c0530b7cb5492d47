// Bytes-like arguments held for a whole call, and bytes results filled without the GIL.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "blockio/block_pump.h"

namespace tembris {

// The contiguous bytes of any bytes-like object (bytes, bytearray, memoryview, a numpy
// array). The buffer stays exported until the holder goes, so the object cannot be
// resized or freed meanwhile: another thread may change its bytes, never its memory.
class HeldBytes {
  public:
    explicit HeldBytes(const pybind11::handle& object);
    ~HeldBytes();
    HeldBytes(const HeldBytes&) = delete;
    HeldBytes& operator=(const HeldBytes&) = delete;

    std::span<const uint8_t> bytes() const {
        return {static_cast<const uint8_t*>(view_.buf), static_cast<size_t>(view_.len)};
    }

  private:
    Py_buffer view_{};
};

// The pump's output into memory of a size known in advance; more is a logic error.
class PresizedSink : public ByteSink {
  public:
    PresizedSink(uint8_t* bytes, size_t capacity) : bytes_(bytes), capacity_(capacity) {}
    void write(const uint8_t* bytes, size_t count) override;
    // Bytes put at their place by whoever made them, on any thread (disjoint ranges only);
    // the caller says how many are written once all are.
    void place(size_t offset, const uint8_t* bytes, size_t count);
    void set_written(size_t count) { written_ = count; }
    size_t written() const { return written_; }

  private:
    uint8_t* bytes_;
    size_t capacity_;
    size_t written_ = 0;
};

// A bytes object of at most `capacity` bytes, filled by `work` into the sink with the GIL
// released and cut to what it wrote. What `work` throws is thrown on once the GIL is back.
pybind11::bytes bytes_without_gil(size_t capacity, const std::function<void(PresizedSink&)>& work);

}  // namespace tembris
