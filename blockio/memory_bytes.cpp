// Reading and writing bytes held in memory.
#include "blockio/memory_bytes.h"

#include <algorithm>
#include <cstring>

namespace tembris {

size_t MemorySource::read(uint8_t* bytes, size_t count) {
    const size_t n = std::min(count, count_ - at_);
    // The empty file has no bytes at all: nothing to copy, and maybe no pointer to copy from.
    if (n == 0) {
        return 0;
    }
    std::memcpy(bytes, bytes_ + at_, n);
    at_ += n;
    return n;
}

bool MemorySource::read_at(uint64_t offset, uint8_t* bytes, size_t count) const {
    if (offset > count_ || count > count_ - offset) {
        return false;
    }
    if (count > 0) {
        std::memcpy(bytes, bytes_ + offset, count);
    }
    return true;
}

void MemorySink::write(const uint8_t* bytes, size_t count) {
    bytes_.insert(bytes_.end(), bytes, bytes + count);
}

}  // namespace tembris
