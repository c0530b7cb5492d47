// Bytes-like arguments held for a whole call, and bytes results filled without the GIL.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "blockio/block_pump.h"
#include "blockio/memory_bytes.h"

namespace tembris {

// The contiguous bytes of any bytes-like object whose items are bytes (bytes, bytearray,
// a memoryview or numpy array of one-byte items). An array of wider items is refused with a
// TypeError naming the argument `name`: its bytes are not the values a reader sees in it (a
// trace's bits as int64 would be taken as eight bytes each). The buffer stays exported until
// the holder goes, so the object cannot be resized or freed meanwhile: another thread may
// change its bytes, never its memory.
class HeldBytes {
  public:
    explicit HeldBytes(const pybind11::handle& object, const char* name = "data");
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

// Bytes in memory as the pump's source, read on the thread that called into the module:
// before each buffer, on the interpreter's main thread, the signals that arrived meanwhile
// are handled (the GIL held for that alone), and a handler's exception (KeyboardInterrupt)
// stops the pump, which ends every thread before it throws it on.
// It says how many bytes are left, so that the pump takes a small input alone in a buffer
// of its size: a call on a few bytes maps no buffer of a mebibyte.
class InterruptibleSource : public MemorySource {
  public:
    InterruptibleSource(const uint8_t* bytes, size_t count)
        : MemorySource(bytes, count), left_(count) {}
    size_t read(uint8_t* bytes, size_t count) override;
    std::optional<uint64_t> bytes_left() const override { return left_; }

  private:
    size_t left_;
    // Signals are first checked before the second read: until then no work was done that
    // a signal could stop, and the interpreter checks them itself as the call returns.
    bool first_read_ = true;
};

// Remembers the interpreter's main thread, where alone signals are handled; called once,
// as the module is imported.
void note_main_thread();

// A bytes object of at most `capacity` bytes, filled by `work` into the sink with the GIL
// released and cut to what it wrote. What `work` throws is thrown on once the GIL is back.
pybind11::bytes bytes_without_gil(size_t capacity, const std::function<void(PresizedSink&)>& work);

}  // namespace tembris
