// The AVX2 decryption kernel, compiled for AVX2 and run only where the processor has it:
// [state chunk 0 | state chunk 1 | block chunk 0 | block chunk 1] in one 256-bit register,
// so that a peeling step is one load and one XOR.
// Its body: peeling_kernel_avx2.h. What keeps this code safe to link: engine/kernels/README.md.
#include "engine/kernels/kernel_target.h"

#if TEMBRIS_X86_64

#include "engine/kernels/decryption_layout.h"
#include "engine/kernels/fast_decryption_kernels.h"

namespace tembris {

namespace {

namespace layout = decryption_layout;
using View = DecryptionTableView;

}  // namespace

}  // namespace tembris

#include "engine/kernels/peeling_kernel_avx2.h"

namespace tembris {

void decrypt_blocks_avx2(const DecryptionTableView& t, const uint8_t* in, uint8_t* out,
                         size_t blocks) {
    if (t.groups < 3) {
        decrypt_blocks_sse2(t, in, out, blocks);
        return;
    }
    peel_wide_blocks(t, in, out, blocks);
}

}  // namespace tembris

#endif
