// A read-only stdio stream over a fuzz input, so the readers see an ordinary file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace tembris::fuzz {

// Owns a copy of the bytes and the stream over them; closed on destruction.
class MemoryFile {
  public:
    MemoryFile(const uint8_t* data, size_t size);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // The stream, positioned at the first byte again and with its flags cleared.
    std::FILE* from_start();

  private:
    std::vector<char> bytes_;
    std::FILE* stream_;
};

}  // namespace tembris::fuzz
