// Random invertible matrix pairs: no elimination, the inverse comes from the recorded
// elementary operations, so the same draws always rebuild the same pair.
#include "cipher/invertible_pair.h"

#include <bit>
#include <cstdio>

#include "bitmatrix/process_end.h"

namespace tembris {

void make_pair(BitMatrix& MorA, BitMatrix& MorA_inverse, RandomSource specified_rand,
               BitMatrix& Work) {
    if (MorA.number_of_rows != MorA.number_of_columns ||
        MorA_inverse.number_of_rows != MorA_inverse.number_of_columns ||
        MorA.number_of_rows != MorA_inverse.number_of_rows) {
        std::fputs("\n error forming inverse\n", stderr);
        end_process(255);
    }
    const int16_t n = MorA.number_of_rows;
    MorA.reset();
    MorA_inverse.reset();
    MorA.identitize();
    Work.reset();
    Work.identitize();
    const auto steps = static_cast<int16_t>(n * n);
    const DistinctPairDrawer draw(specified_rand, n);
    for (int16_t step = 0; step < steps; ++step) {
        const IndexPair p = draw.next();
        MorA.xor_row(p.k, p.l);
        Work.xor_row(p.l, p.k);
    }
    // MorA_inverse is Work transposed; only the set bits of a row need a visit.
    for (int16_t j = 0; j < n; ++j) {
        const BitMatrixType* row = Work.bm + j * Work.row_width;
        for (int16_t w = 0; w < Work.row_width; ++w) {
            unsigned bits = row[w];
            while (bits != 0) {
                const auto k = static_cast<int16_t>(16 * w + std::countr_zero(bits));
                bits &= bits - 1;
                if (k < n) {
                    MorA_inverse.set_matrix_bit(k, j);
                }
            }
        }
    }
}

}  // namespace tembris
