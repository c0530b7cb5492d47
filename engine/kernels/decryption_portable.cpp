// The plain C++ decryption kernel, for every machine: the other kernels' reference.
#include "engine/kernels/decryption_layout.h"
#include "engine/kernels/fast_decryption_kernels.h"

namespace tembris {

namespace {

namespace layout = decryption_layout;
using View = DecryptionTableView;

}  // namespace

}  // namespace tembris

#include "engine/kernels/peeling_kernel_portable.h"

namespace tembris {

void decrypt_blocks_portable(const DecryptionTableView& t, const uint8_t* in, uint8_t* out,
                             size_t blocks) {
    peel_blocks(t, in, out, blocks);
}

}  // namespace tembris
