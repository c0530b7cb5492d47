// Table-driven block encryption: the byte tables of K and which kernel runs them.
#include "engine/fast_encryption.h"

#include <array>
#include <bit>
#include <vector>

#include "cipher/group_count.h"
#include "cipher/pair_mapping.h"
#include "engine/block_lengths.h"
#include "engine/gfni_encryption_table.h"
#include "engine/kernels/block_chunks.h"
#include "engine/kernels/fast_encryption_kernels.h"
#include "engine/kernels/kernel_target.h"

namespace tembris {

namespace {

// Entries 0 ... 4^pairs - 1 of the chunk of `pairs` pairs from `first_pair` on: bits 2j
// and 2j + 1 of v are pair first_pair + j, one row of its row group, and entry v is the
// XOR of those rows, `width` chunks each. A pair of value 0 selects a row too, so entry 0
// is the XOR of the value-0 rows; any other entry is the entry with its lowest non-zero
// pair cleared, with that pair's row exchanged for the one its value selects.
void fill_chunk_table(const BitMatrix& K, int first_pair, int pairs, int width, uint64_t* entries) {
    // rows[4j + v]: the row of K that pair first_pair + j with value v selects.
    std::vector<uint64_t> rows(static_cast<size_t>(4 * pairs) * width);
    // exchanges[4j + v]: that row XOR the row of value 0 of the same pair.
    std::vector<uint64_t> exchanges(static_cast<size_t>(4 * pairs) * width);
    for (int j = 0; j < pairs; ++j) {
        for (int v = 0; v < 4; ++v) {
            const auto first = static_cast<int16_t>(v & 1);
            const auto second = static_cast<int16_t>(v >> 1);
            chunks::row_to_chunks(K, 4 * (first_pair + j) + pair_offset(first, second),
                                  rows.data() + static_cast<size_t>(4 * j + v) * width);
        }
        const uint64_t* zero_row = rows.data() + static_cast<size_t>(4 * j) * width;
        for (int v = 0; v < 4; ++v) {
            const uint64_t* row = rows.data() + static_cast<size_t>(4 * j + v) * width;
            uint64_t* swap = exchanges.data() + static_cast<size_t>(4 * j + v) * width;
            for (int c = 0; c < width; ++c) {
                swap[c] = row[c] ^ zero_row[c];
            }
        }
        for (int c = 0; c < width; ++c) {
            entries[c] ^= zero_row[c];
        }
    }
    for (int value = 1; value < (1 << (2 * pairs)); ++value) {
        const int j = std::countr_zero(static_cast<unsigned>(value)) / 2;
        const int pair = (value >> (2 * j)) & 3;
        const uint64_t* from = entries + static_cast<size_t>(value - (pair << (2 * j))) * width;
        const uint64_t* exchange = exchanges.data() + static_cast<size_t>(4 * j + pair) * width;
        uint64_t* entry = entries + static_cast<size_t>(value) * width;
        for (int c = 0; c < width; ++c) {
            entry[c] = from[c] ^ exchange[c];
        }
    }
}

struct ChunkPlace {
    int first_pair;
    int pairs;
    size_t first_word;
};

consteval std::array<ChunkPlace, split_layout::chunk_count> split_places() {
    std::array<ChunkPlace, split_layout::chunk_count> places{};
    for (int c = 0; c < split_layout::chunk_count; ++c) {
        places[static_cast<size_t>(c)] = {split_layout::chunk_start(c) / 2,
                                          split_layout::chunk_bits(c) / 2,
                                          split_layout::entry_byte_offset(c) / 8};
    }
    return places;
}

}  // namespace

// The AVX2 kernel takes 120-bit blocks on processors with BMI2 as well (all that have
// AVX2 so far); any other block length runs the SSE2 kernel there. The AVX-512 kernel
// takes every block length.
Kernel FastEncryptor::runs_with(Kernel widest, int groups) {
    if (widest != Kernel::avx2) {
        return widest;
    }
#if TEMBRIS_X86_64
    if (groups == 5 && __builtin_cpu_supports("bmi2")) {
        return Kernel::avx2;
    }
#else
    (void)groups;
#endif
    return Kernel::sse2;
}

bool FastEncryptor::supports(const Crypto& C) { return has_whole_groups(C); }

FastEncryptor::FastEncryptor(const Crypto& C) : FastEncryptor(C, chosen_kernel()) {}

FastEncryptor::FastEncryptor(const Crypto& C, Kernel widest)
    : groups_(groups_of(C)), kernel_(runs_with(widest, groups_)) {
    const BitMatrix& K = *C.public_key_K;
    const int width = chunks::chunks_for_bits(block_length_of(groups_));
    if (kernel_ == Kernel::avx512) {
        table_ = build_gfni_encryption_table(K, groups_);
        return;
    }
    if (kernel_ == Kernel::avx2) {
        constexpr auto places = split_places();
        table_ = AlignedTable(split_layout::entry_byte_offset(split_layout::chunk_count) / 8);
        for (const ChunkPlace& place : places) {
            fill_chunk_table(K, place.first_pair, place.pairs, width,
                             table_.data() + place.first_word);
        }
        return;
    }
    // One table of 256 entries for every byte: its four pairs.
    const int bytes = block_bytes();
    table_ = AlignedTable(static_cast<size_t>(bytes) * 256 * width);
    for (int k = 0; k < bytes; ++k) {
        fill_chunk_table(K, 4 * k, 4, width, table_.data() + static_cast<size_t>(k) * 256 * width);
    }
}

void FastEncryptor::encrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks) const {
    const EncryptionTableView t{groups_, table_.data()};
#if TEMBRIS_X86_64
    if (kernel_ == Kernel::avx512) {
        encrypt_blocks_avx512(t, in, out, blocks);
        return;
    }
    if (kernel_ == Kernel::avx2) {
        encrypt_blocks_avx2(t, in, out, blocks);
        return;
    }
    if (kernel_ == Kernel::sse2) {
        encrypt_blocks_sse2(t, in, out, blocks);
        return;
    }
#endif
    encrypt_blocks_portable(t, in, out, blocks);
}

}  // namespace tembris
