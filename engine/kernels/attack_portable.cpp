// The plain C++ attack kernel, for every machine: the other kernels' reference.
#include "engine/kernels/attack_layout.h"
#include "engine/kernels/fast_attack_kernels.h"

namespace tembris {

namespace {

namespace layout = attack_layout;
using View = AttackTableView;

}  // namespace

}  // namespace tembris

#include "engine/kernels/peeling_kernel_portable.h"

namespace tembris {

void attack_blocks_portable(const AttackTableView& t, const uint8_t* in, uint8_t* out,
                            size_t blocks) {
    peel_blocks(t, in, out, blocks);
}

}  // namespace tembris
