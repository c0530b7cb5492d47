// A zeroed array of 64-bit table words that starts on a 64-byte boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace tembris {

// The kernels read their tables with aligned loads: the SSE2 and AVX2 kernels' 16- and
// 32-byte entries, the AVX-512 kernels' 64-byte registers (_mm512_load_si512). An aligned
// load of an address off its boundary faults, so the 64-byte start is what the kernels owe
// their correctness to, not a matter of speed (that no entry straddles two cache lines
// comes with it).
class AlignedTable {
  public:
    AlignedTable() = default;
    explicit AlignedTable(size_t words) : AlignedTable(words, Uncleared{}) {
        std::memset(words_.get(), 0, words * sizeof(uint64_t));
    }

    // A table whose words are left as they come, for a builder that writes every one: 290 KiB
    // of decryption tables cleared first cost a tenth of a small file's decryption.
    static AlignedTable uncleared(size_t words) { return AlignedTable(words, Uncleared{}); }

    // A copy is a table of its own with the same words (written once, not cleared first).
    AlignedTable(const AlignedTable& other) : AlignedTable(other.size_, Uncleared{}) {
        if (size_ != 0) {
            std::memcpy(words_.get(), other.words_.get(), size_ * sizeof(uint64_t));
        }
    }
    AlignedTable& operator=(const AlignedTable& other) {
        if (this != &other) {
            AlignedTable copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    AlignedTable(AlignedTable&&) noexcept = default;
    AlignedTable& operator=(AlignedTable&&) noexcept = default;

    uint64_t* data() { return words_.get(); }
    const uint64_t* data() const { return words_.get(); }
    size_t size() const { return size_; }

  private:
    struct Uncleared {};
    AlignedTable(size_t words, Uncleared)
        : words_(static_cast<uint64_t*>(::operator new[](words * sizeof(uint64_t), alignment))),
          size_(words) {}

    static constexpr std::align_val_t alignment{64};
    struct Release {
        void operator()(uint64_t* words) const { ::operator delete[](words, alignment); }
    };
    std::unique_ptr<uint64_t[], Release> words_;
    size_t size_ = 0;
};

}  // namespace tembris
