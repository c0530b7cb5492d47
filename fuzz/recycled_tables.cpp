// The wrapped aligned allocations of the harness programs: large block tables and stream
// buffers are recycled instead of mapped afresh.
#include <sanitizer/allocator_interface.h>
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <map>
#include <new>
#include <utility>
#include <vector>

// The product allocates aligned arrays for its block tables (engine/aligned_table.h) and
// its stream buffers (blockio/page_buffer.h). The decryption tables at four and five
// groups and the megabyte buffers are larger than the sanitizer's allocator keeps in its
// pools: each one was mapped, faulted in page by page and unmapped again, for every key an
// input loads. Freed arrays of those sizes are kept here and handed to the next request of
// exactly the same size and alignment, so every byte past the end of one is still the
// allocator's own red zone. A kept array is poisoned until it is handed out again: a use
// after its release is still reported.
extern "C" {
void* __real__ZnamSt11align_val_t(std::size_t size, std::align_val_t alignment);
void __real__ZdaPvSt11align_val_t(void* block, std::align_val_t alignment);
void* __wrap__ZnamSt11align_val_t(std::size_t size, std::align_val_t alignment);
void __wrap__ZdaPvSt11align_val_t(void* block, std::align_val_t alignment);
}

namespace {

// Smaller arrays come from the allocator's pools anyway.
constexpr std::size_t smallest_recycled = std::size_t{64} << 10;
constexpr std::size_t most_kept_per_size = 8;

using Shape = std::pair<std::size_t, std::size_t>;  // size, alignment

std::map<Shape, std::vector<void*>>& kept() {
    static auto* tables = new std::map<Shape, std::vector<void*>>;  // lives to the end
    return *tables;
}

}  // namespace

void* __wrap__ZnamSt11align_val_t(std::size_t size, std::align_val_t alignment) {
    if (size >= smallest_recycled) {
        auto found = kept().find({size, static_cast<std::size_t>(alignment)});
        if (found != kept().end() && !found->second.empty()) {
            void* block = found->second.back();
            found->second.pop_back();
            ASAN_UNPOISON_MEMORY_REGION(block, size);
            return block;
        }
    }
    return __real__ZnamSt11align_val_t(size, alignment);
}

void __wrap__ZdaPvSt11align_val_t(void* block, std::align_val_t alignment) {
    if (block != nullptr) {
        const std::size_t size = __sanitizer_get_allocated_size(block);
        if (size >= smallest_recycled) {
            std::vector<void*>& same = kept()[{size, static_cast<std::size_t>(alignment)}];
            if (same.size() < most_kept_per_size) {
                ASAN_POISON_MEMORY_REGION(block, size);
                same.push_back(block);
                return;
            }
        }
    }
    __real__ZdaPvSt11align_val_t(block, alignment);
}
