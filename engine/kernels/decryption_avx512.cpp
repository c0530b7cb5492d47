// The AVX-512 decryption kernel, compiled for AVX-512 F, BW, VL, VBMI and GFNI and run
// only where the processor reports them all: whole runs of 512 blocks bit-sliced
// (engine/kernels/peeling_kernel_avx512.h, over the table of fast_decryption_sliced.h), the rest
// of a buffer through the AVX2 kernel.
// What keeps this code safe to link: engine/kernels/README.md.
#include "engine/kernels/kernel_target.h"

#if TEMBRIS_X86_64

#include "engine/kernels/decryption_layout.h"
#include "engine/kernels/fast_decryption_kernels.h"

namespace tembris {

namespace {

// A step a column triple: its three bits read, x and y its two differences.
constexpr int reads = 3;
constexpr int steps_of(int groups) { return decryption_layout::triples(groups); }

}  // namespace

}  // namespace tembris

#include "engine/kernels/peeling_kernel_avx512.h"

namespace tembris {

void decrypt_blocks_avx512(const DecryptionTableView& t, const uint64_t* sliced, const uint8_t* in,
                           uint8_t* out, size_t blocks) {
    const SlicedDone done = peel_sliced_blocks(t.groups, sliced, in, out, blocks);
    decrypt_blocks_avx2(t, in + done.bytes, out + done.bytes, blocks - done.blocks);
}

}  // namespace tembris

#endif
