// Random invertible matrix pairs: no elimination, the inverse comes from the recorded
// elementary operations, so the same draws always rebuild the same pair.
#include "cipher/invertible_pair.h"

#include <cstdio>

#include "platform/process_end.h"

namespace tembris {

IndexPair draw_distinct_pair(RandomSource specified_rand, int16_t n) {
    const auto k = static_cast<int16_t>(abs(specified_rand()) % n);
    int16_t l = k;
    while (l == k) {
        l = static_cast<int16_t>(abs(specified_rand()) % n);
    }
    return {k, l};
}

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
    for (int16_t step = 0; step < steps; ++step) {
        const IndexPair p = draw_distinct_pair(specified_rand, n);
        MorA.xor_row(p.k, p.l);
        Work.xor_row(p.l, p.k);
    }
    for (int16_t j = 0; j < n; ++j) {
        for (int16_t k = 0; k < n; ++k) {
            if (Work.test_bit_set(j, k)) {
                MorA_inverse.set_matrix_bit(k, j);
            }
        }
    }
}

}  // namespace tembris
