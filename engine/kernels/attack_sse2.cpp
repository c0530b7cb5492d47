// The SSE2 attack kernel (x86-64, where SSE2 is always there): the coordinates and the
// recovered block in 128-bit registers, several blocks in flight.
#include "engine/kernels/kernel_target.h"

#if TEMBRIS_X86_64

#include "engine/kernels/attack_layout.h"
#include "engine/kernels/fast_attack_kernels.h"

namespace tembris {

namespace {

namespace layout = attack_layout;
using View = AttackTableView;

}  // namespace

}  // namespace tembris

#include "engine/kernels/peeling_kernel_sse2.h"

namespace tembris {

void attack_blocks_sse2(const AttackTableView& t, const uint8_t* in, uint8_t* out, size_t blocks) {
    peel_blocks(t, in, out, blocks);
}

}  // namespace tembris

#endif
