// The plain C++ encryption kernel, for every machine: the other kernel's reference.
#include "cipher/group_count.h"
#include "engine/kernels/block_chunks.h"
#include "engine/kernels/fast_encryption_kernels.h"

namespace tembris {

namespace {

template <int G>
void encrypt_run(const uint64_t* table, const uint8_t* in, uint8_t* out, size_t blocks) {
    constexpr int bytes = block_bytes_of(G);
    constexpr int width = chunks::chunks_for_bits(block_length_of(G));
    for (size_t i = 0; i < blocks; ++i) {
        const uint8_t* block = in + i * bytes;
        uint64_t acc[width] = {};
        for (int k = 0; k < bytes; ++k) {
            const uint64_t* entry = table + ((size_t{256} * k) + block[k]) * width;
            for (int c = 0; c < width; ++c) {
                acc[c] ^= entry[c];
            }
        }
        chunks::store_bytes<bytes>(acc, out + i * bytes);
    }
}

}  // namespace

void encrypt_blocks_portable(const EncryptionTableView& t, const uint8_t* in, uint8_t* out,
                             size_t blocks) {
    chunks::for_group_count(t.groups, [&]<int G>() { encrypt_run<G>(t.table, in, out, blocks); });
}

}  // namespace tembris
