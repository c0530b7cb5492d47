// Table-driven block encryption: the byte tables of K and which kernel runs them.
#include "cipher/fast_encryption.h"

#include <bit>
#include <vector>

#include "cipher/block_chunks.h"
#include "cipher/block_lengths.h"
#include "cipher/fast_encryption_kernels.h"
#include "cipher/kernel_target.h"
#include "cipher/pair_mapping.h"

namespace tembris {

bool FastEncryptor::supports(const Crypto& C) { return has_whole_groups(C); }

FastEncryptor::FastEncryptor(const Crypto& C) : FastEncryptor(C, fastest_kernel()) {}

FastEncryptor::FastEncryptor(const Crypto& C, Kernel kernel)
    : groups_(C.unpadded_length / 24), kernel_(kernel == Kernel::avx2 ? Kernel::sse2 : kernel) {
    const BitMatrix& K = *C.public_key_K;
    const int width = chunks::chunks_for_bits(24 * groups_);
    const int bytes = block_bytes();
    table_ = AlignedTable(static_cast<size_t>(bytes) * 256 * width);
    // rows[4j + v]: the row of K that pair 4k + j with value v selects, as chunks.
    std::vector<uint64_t> rows(static_cast<size_t>(16) * width);
    // exchanges[4j + v]: that row XOR the row of value 0 of the same pair.
    std::vector<uint64_t> exchanges(static_cast<size_t>(16) * width);
    for (int k = 0; k < bytes; ++k) {
        for (int j = 0; j < 4; ++j) {
            for (int v = 0; v < 4; ++v) {
                const auto first = static_cast<int16_t>(v & 1);
                const auto second = static_cast<int16_t>(v >> 1);
                const int group = 4 * k + j;
                chunks::row_to_chunks(K, 4 * group + pair_offset(first, second),
                                      rows.data() + static_cast<size_t>(4 * j + v) * width);
            }
        }
        // Bits 2j and 2j + 1 of the byte are pair 4k + j: one row of row group 4k + j. A
        // pair of value 0 selects a row too, so the byte 0 is the XOR of four rows; any
        // other byte is the byte with its lowest non-zero pair cleared, with that pair's
        // row exchanged for the one its value selects.
        uint64_t* base = table_.data() + static_cast<size_t>(k) * 256 * width;
        for (int j = 0; j < 4; ++j) {
            const uint64_t* zero_row = rows.data() + static_cast<size_t>(4 * j) * width;
            for (int v = 0; v < 4; ++v) {
                const uint64_t* row = rows.data() + static_cast<size_t>(4 * j + v) * width;
                uint64_t* swap = exchanges.data() + static_cast<size_t>(4 * j + v) * width;
                for (int c = 0; c < width; ++c) {
                    swap[c] = row[c] ^ zero_row[c];
                }
            }
            for (int c = 0; c < width; ++c) {
                base[c] ^= zero_row[c];
            }
        }
        for (int value = 1; value < 256; ++value) {
            const int j = std::countr_zero(static_cast<unsigned>(value)) / 2;
            const int pair = (value >> (2 * j)) & 3;
            const uint64_t* from = base + static_cast<size_t>(value - (pair << (2 * j))) * width;
            const uint64_t* exchange = exchanges.data() + static_cast<size_t>(4 * j + pair) * width;
            uint64_t* entry = base + static_cast<size_t>(value) * width;
            for (int c = 0; c < width; ++c) {
                entry[c] = from[c] ^ exchange[c];
            }
        }
    }
}

void FastEncryptor::encrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks) const {
    const EncryptionTableView t{groups_, table_.data()};
#if TEMBRIS_X86_64
    if (kernel_ == Kernel::sse2) {
        encrypt_blocks_sse2(t, in, out, blocks);
        return;
    }
#endif
    encrypt_blocks_portable(t, in, out, blocks);
}

}  // namespace tembris
