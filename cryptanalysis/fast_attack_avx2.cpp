// The AVX2 attack kernel, compiled for AVX2 and run only where the processor has it:
// [coordinate chunk 0 | coordinate chunk 1 | block chunk 0 | block chunk 1] in one 256-bit
// register, so that a table step of four pairs is one load and one XOR.
// Its body, cipher/peeling_kernel_avx2.h, has internal linkage: nothing compiled for AVX2
// can be picked by the linker for another source.
#include "cipher/kernel_target.h"

#if TEMBRIS_X86_64

#include "cryptanalysis/attack_layout.h"
#include "cryptanalysis/fast_attack_kernels.h"

namespace tembris {

namespace {

namespace layout = attack_layout;
using View = AttackTableView;

}  // namespace

}  // namespace tembris

#include "cipher/peeling_kernel_avx2.h"

namespace tembris {

void attack_blocks_avx2(const AttackTableView& t, const uint8_t* in, uint8_t* out, size_t blocks) {
    switch (t.groups) {
        case 3:
            peel_run<3>(t, in, out, blocks);
            break;
        case 4:
            peel_run<4>(t, in, out, blocks);
            break;
        case 5:
            peel_run<5>(t, in, out, blocks);
            break;
        default:
            // One state chunk and one block chunk already share one 128-bit register.
            attack_blocks_sse2(t, in, out, blocks);
            break;
    }
}

}  // namespace tembris

#endif
