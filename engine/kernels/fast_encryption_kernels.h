// The encryption kernels: each runs the byte tables of K over many blocks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cipher/group_count.h"

namespace tembris {

// [plaintext byte][value][block chunk], chunks_for_bits(24 * groups) chunks per entry,
// the table aligned to its entries.
struct EncryptionTableView {
    int groups;  // L / 24, 1 ... 5
    const uint64_t* table;
};

// The table of the AVX2 kernel, which serves 120-bit blocks only: bytes 0 ... 5 as chunks
// of 8 bits (four pairs, 256 entries), then twelve chunks of 6 bits (three pairs, 64
// entries), one table after another in bit order, two chunks (16 bytes) an entry. Entry v
// of a chunk is the XOR of the rows of K that its pairs select, as for a byte table.
// The AVX2 kernel takes these only as constants of its own (variable templates; README.md).
namespace split_layout {
inline constexpr int block_bytes = block_bytes_of(most_groups);
inline constexpr int byte_chunks = 6;
inline constexpr int chunk_count = byte_chunks + (8 * (block_bytes - byte_chunks)) / 6;
constexpr int chunk_bits(int c) { return c < byte_chunks ? 8 : 6; }
constexpr int chunk_start(int c) {
    return c < byte_chunks ? 8 * c : 8 * byte_chunks + 6 * (c - byte_chunks);
}
// Where chunk c's entries start, in bytes from the start of the table.
constexpr size_t entry_byte_offset(int c) {
    size_t at = 0;
    for (int k = 0; k < c; ++k) {
        at += size_t{16} << chunk_bits(k);
    }
    return at;
}
}  // namespace split_layout

// Each encrypts `blocks` blocks of 3 * groups bytes from `in` to `out` (`in` may equal
// `out`). The SSE2, AVX2 and AVX-512 kernels exist on x86-64 only; the AVX2 one takes 5
// groups and the split_layout table, the AVX-512 one the table of gfni_encryption_layout.h.
void encrypt_blocks_portable(const EncryptionTableView& t, const uint8_t* in, uint8_t* out,
                             size_t blocks);
void encrypt_blocks_sse2(const EncryptionTableView& t, const uint8_t* in, uint8_t* out,
                         size_t blocks);
void encrypt_blocks_avx2(const EncryptionTableView& t, const uint8_t* in, uint8_t* out,
                         size_t blocks);
void encrypt_blocks_avx512(const EncryptionTableView& t, const uint8_t* in, uint8_t* out,
                           size_t blocks);

}  // namespace tembris
