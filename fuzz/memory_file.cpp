// A read-only stdio stream over a fuzz input.
#include "fuzz/memory_file.h"

#include <cstdlib>

namespace tembris::fuzz {

MemoryFile::MemoryFile(const uint8_t* data, size_t size)
    : bytes_(data, data + size), stream_(nullptr) {
    // fmemopen wants a buffer even for an empty file; the size keeps the extra byte unread.
    bytes_.push_back('\0');
    stream_ = fmemopen(bytes_.data(), size, "rb");
    if (stream_ == nullptr) {
        std::abort();
    }
}

MemoryFile::~MemoryFile() { std::fclose(stream_); }

std::FILE* MemoryFile::from_start() {
    std::rewind(stream_);
    return stream_;
}

}  // namespace tembris::fuzz
