// The SSE2 decryption kernel (x86-64, where SSE2 is always there): the decoding state and
// the block share in 128-bit registers, several blocks in flight.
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

#include "engine/kernels/peeling_kernel_sse2.h"

namespace tembris {

void decrypt_blocks_sse2(const DecryptionTableView& t, const uint8_t* in, uint8_t* out,
                         size_t blocks) {
    peel_blocks(t, in, out, blocks);
}

}  // namespace tembris

#endif
