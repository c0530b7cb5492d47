// The AVX-512 encryption kernel's table: the matrices of K's linear form, byte by byte.
#include "engine/gfni_encryption_table.h"

#include <cstdint>
#include <vector>

#include "cipher/group_count.h"
#include "cipher/pair_mapping.h"
#include "engine/kernels/block_chunks.h"
#include "engine/kernels/gfni_encryption_layout.h"
#include "engine/kernels/gfni_matrix.h"

namespace tembris {

namespace {

namespace layout = gfni_encryption_layout;

using Row = std::vector<uint64_t>;  // L bits as chunks

Row row_of(const BitMatrix& K, int r) {
    Row row(2, 0);
    chunks::row_to_chunks(K, r, row.data());
    return row;
}

Row sum(std::initializer_list<const Row*> rows) {
    Row out(2, 0);
    for (const Row* row : rows) {
        out[0] ^= (*row)[0];
        out[1] ^= (*row)[1];
    }
    return out;
}

}  // namespace

AlignedTable build_gfni_encryption_table(const BitMatrix& K, int groups) {
    const int B = block_bytes_of(groups);
    const int pairs = 4 * B;
    AlignedTable table(layout::table_words(groups));
    uint64_t* words = table.data();

    // Per pair: the coefficients of its first bit, its second and their product.
    std::vector<Row> first(static_cast<size_t>(pairs));
    std::vector<Row> second(static_cast<size_t>(pairs));
    std::vector<Row> both(static_cast<size_t>(pairs));
    Row constant(2, 0);
    for (int j = 0; j < pairs; ++j) {
        const Row r0 = row_of(K, 4 * j + pair_offset(0, 0));
        const Row r1 = row_of(K, 4 * j + pair_offset(1, 0));
        const Row r2 = row_of(K, 4 * j + pair_offset(0, 1));
        const Row r3 = row_of(K, 4 * j + pair_offset(1, 1));
        first[static_cast<size_t>(j)] = sum({&r0, &r1});
        second[static_cast<size_t>(j)] = sum({&r0, &r2});
        both[static_cast<size_t>(j)] = sum({&r0, &r1, &r2, &r3});
        constant = sum({&constant, &r0});
    }

    for (int a = 0; a < layout::accumulators(groups); ++a) {
        for (int o = 0; o < 8; ++o) {
            const int c = 8 * a + o;
            const uint64_t byte = c < B ? chunk_byte(constant.data(), c) : 0;
            words[layout::constant_at(groups, a) + static_cast<size_t>(o)] =
                byte * 0x0101010101010101u;
        }
    }

    for (int s = 0; s < layout::streams(groups); ++s) {
        // The coefficient of each bit of the stream byte.
        const uint64_t* columns[8] = {};
        int byte = s;
        if (s < B) {
            for (int t = 0; t < 8; ++t) {
                const auto j = static_cast<size_t>(4 * s + t / 2);
                columns[t] = t % 2 == 0 ? first[j].data() : second[j].data();
            }
        } else {
            const int m = s - B;
            byte = 2 * m;
            for (int u = 0; u < 4; ++u) {
                columns[2 * u] = both[static_cast<size_t>(4 * byte + u)].data();
                if (byte + 1 < B) {
                    columns[2 * u + 1] = both[static_cast<size_t>(4 * (byte + 1) + u)].data();
                }
            }
        }
        uint64_t* at = words + layout::stream_at(groups, s);
        auto* index = reinterpret_cast<uint8_t*>(at);
        for (int lane = 0; lane < 8; ++lane) {
            for (int k = 0; k < 8; ++k) {
                index[8 * lane + k] = static_cast<uint8_t>(k * B + byte);
            }
        }
        for (int a = 0; a < layout::accumulators(groups); ++a) {
            for (int o = 0; o < 8; ++o) {
                const int c = 8 * a + o;
                at[layout::register_words * static_cast<size_t>(1 + a) + static_cast<size_t>(o)] =
                    c < B ? gfni_matrix(columns, c) : 0;
            }
        }
    }

    // Byte q of the eight blocks written back: block q / B, ciphertext byte q % B.
    for (int r = 0; r < layout::block_registers(groups); ++r) {
        auto* index = reinterpret_cast<uint8_t*>(words + layout::output_at(groups, r));
        for (int q = 0; q < 64; ++q) {
            index[q] = write_back_source(64 * r + q, B);
        }
    }
    return table;
}

}  // namespace tembris
