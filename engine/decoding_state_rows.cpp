// Key matrices' rows in the decoding state, column by column.
#include "engine/decoding_state_rows.h"

#include <bit>
#include <cstddef>

#include "engine/kernels/block_chunks.h"
#include "engine/kernels/decryption_layout.h"

namespace tembris {

namespace layout = decryption_layout;

int decoding_state_place(int c, int groups) {
    const int a = layout::triples(groups);
    const int n = c % a;
    const int m = n / layout::triples_per_step;
    return 64 * (m / layout::slots_per_chunk) + layout::slot_shift(m) +
           3 * (n % layout::triples_per_step) + c / a;
}

std::vector<uint64_t> rows_in_decoding_state(const BitMatrix& M, int rows, int groups, int width) {
    const int L = 3 * layout::triples(groups);
    std::vector<int> place(static_cast<size_t>(L));
    for (int c = 0; c < L; ++c) {
        place[static_cast<size_t>(c)] = decoding_state_place(c, groups);
    }
    std::vector<uint64_t> state(static_cast<size_t>(rows) * static_cast<size_t>(width), 0);
    for (int r = 0; r < rows; ++r) {
        const BitMatrixType* words = M.bm + r * M.row_width;
        uint64_t* row = state.data() + static_cast<size_t>(r) * static_cast<size_t>(width);
        for (int w = 0; 16 * w < L; ++w) {
            unsigned bits = words[w];
            while (bits != 0) {
                const int c = 16 * w + std::countr_zero(bits);
                bits &= bits - 1;
                if (c < L) {
                    chunks::set_bit(row, place[static_cast<size_t>(c)]);
                }
            }
        }
    }
    return state;
}

}  // namespace tembris
