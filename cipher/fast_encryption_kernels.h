// The encryption kernels: each runs the byte tables of K over many blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tembris {

// [plaintext byte][value][block chunk], chunks_for_bits(24 * groups) chunks per entry,
// the table aligned to its entries.
struct EncryptionTableView {
    int groups;  // L / 24, 1 ... 5
    const uint64_t* table;
};

// Each encrypts `blocks` blocks of 3 * groups bytes from `in` to `out` (`in` may equal
// `out`). The SSE2 kernel exists on x86-64 only.
void encrypt_blocks_portable(const EncryptionTableView& t, const uint8_t* in, uint8_t* out,
                             size_t blocks);
void encrypt_blocks_sse2(const EncryptionTableView& t, const uint8_t* in, uint8_t* out,
                         size_t blocks);

}  // namespace tembris
