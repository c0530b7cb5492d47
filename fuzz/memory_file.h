// In-memory stdio streams, so the readers and writers see ordinary files.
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

// A write-only stdio stream that collects what is written, for byte comparisons.
class MemoryOutput {
  public:
    MemoryOutput();
    ~MemoryOutput();
    MemoryOutput(const MemoryOutput&) = delete;
    MemoryOutput& operator=(const MemoryOutput&) = delete;

    std::FILE* stream() { return stream_; }
    std::vector<char> bytes();  // everything written so far

  private:
    char* buffer_ = nullptr;
    size_t size_ = 0;
    std::FILE* stream_;
};

}  // namespace tembris::fuzz
