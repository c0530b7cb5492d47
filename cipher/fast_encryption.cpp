// Table-driven block encryption: building the byte tables from K and the block kernel.
#include "cipher/fast_encryption.h"

#include "cipher/block_chunks.h"
#include "cipher/pair_mapping.h"

namespace tembris {

namespace {

template <int G>
void encrypt_kernel(const uint64_t* table, const uint8_t* in, uint8_t* out, size_t blocks) {
    constexpr int bytes = 3 * G;
    constexpr int width = chunks::chunks_for_bits(24 * G);
    for (size_t i = 0; i < blocks; ++i) {
        const uint8_t* block = in + i * bytes;
        uint64_t acc[width] = {};
        for (int k = 0; k < bytes; ++k) {
            const uint64_t* entry = table + ((k << 8) + block[k]) * width;
            for (int c = 0; c < width; ++c) {
                acc[c] ^= entry[c];
            }
        }
        chunks::store_bytes<bytes>(acc, out + i * bytes);
    }
}

}  // namespace

bool FastEncryptor::supports(const Crypto& C) {
    const int L = C.unpadded_length;
    return L % 24 == 0 && L >= 24 && L <= 120 && C.padded_length == L;
}

FastEncryptor::FastEncryptor(const Crypto& C) : groups_(C.unpadded_length / 24) {
    const BitMatrix& K = *C.public_key_K;
    const int width = chunks::chunks_for_bits(24 * groups_);
    const int bytes = block_bytes();
    table_.assign(static_cast<size_t>(bytes) * 256 * width, 0);
    std::vector<uint64_t> row(width);
    for (int k = 0; k < bytes; ++k) {
        for (int value = 0; value < 256; ++value) {
            uint64_t* entry = table_.data() + (static_cast<size_t>(k) * 256 + value) * width;
            // Bits 2j and 2j + 1 of the byte are pair 4k + j: one row of row group 4k + j.
            for (int j = 0; j < 4; ++j) {
                const auto first = static_cast<int16_t>((value >> (2 * j)) & 1);
                const auto second = static_cast<int16_t>((value >> (2 * j + 1)) & 1);
                const int group = 4 * k + j;
                chunks::row_to_chunks(K, 4 * group + pair_offset(first, second), row.data());
                for (int c = 0; c < width; ++c) {
                    entry[c] ^= row[c];
                }
            }
        }
    }
}

void FastEncryptor::encrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks) const {
    const uint64_t* table = table_.data();
    chunks::for_group_count(groups_, [&]<int G>() { encrypt_kernel<G>(table, in, out, blocks); });
}

}  // namespace tembris
