// In-memory stdio streams over fuzz inputs and outputs.
#include "fuzz/memory_file.h"

#include <cstdlib>
#include <cstring>

namespace tembris::fuzz {

MemoryFile::MemoryFile(const uint8_t* data, size_t size)
    : bytes_(size + 1, '\0'), stream_(nullptr) {
    // fmemopen wants a buffer even for an empty file; the size keeps the extra byte unread.
    // One copy of the whole input: from bytes to chars, std::copy went byte by byte.
    if (size != 0) {
        std::memcpy(bytes_.data(), data, size);
    }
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

MemoryOutput::MemoryOutput() : stream_(open_memstream(&buffer_, &size_)) {
    if (stream_ == nullptr) {
        std::abort();
    }
}

MemoryOutput::~MemoryOutput() {
    std::fclose(stream_);
    std::free(buffer_);
}

std::vector<char> MemoryOutput::bytes() {
    std::fflush(stream_);
    return std::vector<char>(buffer_, buffer_ + size_);
}

}  // namespace tembris::fuzz
