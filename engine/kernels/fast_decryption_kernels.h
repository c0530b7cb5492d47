// The decryption kernels: each runs the tables of decryption_layout.h over many blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tembris {

// What a kernel reads: plain pointers (README.md).
struct DecryptionTableView {
    int groups;             // L / 24, 1 ... 5
    const uint64_t* bytes;  // the byte tables
    const uint64_t* steps;  // the step tables, entries aligned to their size
};

// Each decrypts `blocks` blocks of 3 * groups bytes from `in` to `out` (`in` may equal
// `out`). The SSE2, AVX2 and AVX-512 kernels exist on x86-64 only.
void decrypt_blocks_portable(const DecryptionTableView& t, const uint8_t* in, uint8_t* out,
                             size_t blocks);
void decrypt_blocks_sse2(const DecryptionTableView& t, const uint8_t* in, uint8_t* out,
                         size_t blocks);
void decrypt_blocks_avx2(const DecryptionTableView& t, const uint8_t* in, uint8_t* out,
                         size_t blocks);
// The AVX-512 kernel also takes the table of fast_decryption_sliced.h: whole runs of 512
// blocks go through it, the rest through the AVX2 kernel.
void decrypt_blocks_avx512(const DecryptionTableView& t, const uint64_t* sliced, const uint8_t* in,
                           uint8_t* out, size_t blocks);

}  // namespace tembris
