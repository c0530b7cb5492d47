// The AVX-512 attack kernel, compiled for AVX-512 F, BW, VL, VBMI and GFNI and run only
// where the processor reports them all: whole runs of 512 blocks bit-sliced
// (engine/kernels/peeling_kernel_avx512.h, over the table of fast_attack_sliced.h), the rest of a
// buffer through the AVX2 kernel.
// What keeps this code safe to link: engine/kernels/README.md.
#include "engine/kernels/kernel_target.h"

#if TEMBRIS_X86_64

#include "engine/kernels/attack_layout.h"
#include "engine/kernels/fast_attack_kernels.h"

namespace tembris {

namespace {

// A step a pair: its two coordinates read, and they are x and y themselves.
constexpr int reads = 2;
constexpr int steps_of(int groups) { return block_length_of(groups) / 2; }

}  // namespace

}  // namespace tembris

#include "engine/kernels/peeling_kernel_avx512.h"

namespace tembris {

void attack_blocks_avx512(const AttackTableView& t, const uint64_t* sliced, const uint8_t* in,
                          uint8_t* out, size_t blocks) {
    const SlicedDone done = peel_sliced_blocks(t.groups, sliced, in, out, blocks);
    attack_blocks_avx2(t, in + done.bytes, out + done.bytes, blocks - done.blocks);
}

}  // namespace tembris

#endif
