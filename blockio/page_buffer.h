// A byte buffer that starts on a page boundary, for reading and writing files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace tembris {

// The system copies a file's pages into and out of the pump's buffers. Where the buffer
// starts on a page too, the two sides of every copy line up; a buffer 16 bytes past a page
// (where a large allocation begins) made the copies of whole-page reads several times slower.
// Its bytes are left as they come: only what is read into it is ever used, and a page never
// written is never touched, so a short input costs the pages it fills and no more.
class PageBuffer {
  public:
    static constexpr size_t page_bytes = 4096;

    explicit PageBuffer(size_t bytes)
        : bytes_(static_cast<uint8_t*>(::operator new[](bytes, std::align_val_t{page_bytes}))) {}

    uint8_t* data() { return bytes_.get(); }
    const uint8_t* data() const { return bytes_.get(); }

  private:
    struct Release {
        void operator()(uint8_t* bytes) const {
            ::operator delete[](bytes, std::align_val_t{page_bytes});
        }
    };
    std::unique_ptr<uint8_t[], Release> bytes_;
};

}  // namespace tembris
