// The sliced table built once, on first need.
#include "engine/sliced_table_on_demand.h"

#include "engine/kernels/sliced_peeling_layout.h"

namespace tembris {

bool SlicedTableOnDemand::serves(size_t blocks) {
    return blocks >= static_cast<size_t>(sliced_peeling_layout::run_blocks);
}

const uint64_t* SlicedTableOnDemand::table() const {
    std::call_once(built_, [this] {
        table_ = build_sliced_peeling_table(describe_());
        describe_ = nullptr;
    });
    return table_.data();
}

}  // namespace tembris
