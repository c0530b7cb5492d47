// The AVX-512 peeling kernels' table, built from its description only when a run of blocks
// long enough for it comes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

#include "engine/aligned_table.h"
#include "engine/sliced_peeling.h"

namespace tembris {

// Building the program of XOR lists costs about as much as the rest of the engine's tables,
// and an input shorter than one run (a small file, a framed file's trailer block) never
// reads it: such blocks go through the AVX2 kernel. So is describing the peeling, for
// decryption: `describe` is called then, once, and dropped.
class SlicedTableOnDemand {
  public:
    explicit SlicedTableOnDemand(std::function<SlicedPeeling()> describe)
        : describe_(std::move(describe)) {}
    SlicedTableOnDemand(const SlicedTableOnDemand&) = delete;
    SlicedTableOnDemand& operator=(const SlicedTableOnDemand&) = delete;

    // True when `blocks` holds at least one whole run, the only work the table serves.
    static bool serves(size_t blocks);

    // The table (sliced_peeling_layout.h), built on the first call. Any number of threads
    // may call it at once: one builds, the others wait for it.
    const uint64_t* table() const;

  private:
    mutable std::once_flag built_;
    mutable std::function<SlicedPeeling()> describe_;  // released once the table is built
    mutable AlignedTable table_;
};

}  // namespace tembris
