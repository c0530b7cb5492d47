// Random invertible matrix pairs: no elimination, the inverse comes from the recorded
// elementary operations, so the same draws always rebuild the same pair.
#include "cipher/invertible_pair.h"

#include <bit>
#include <cstdio>

#include "platform/process_end.h"

namespace tembris {

namespace {

// The n^2 random row additions, recorded transposed in Work. With the row width W fixed
// at compile time each addition is a few whole-register XORs.
template <int W>
void add_random_rows(BitMatrix& MorA, BitMatrix& Work, const DistinctPairDrawer& draw,
                     int16_t steps) {
    for (int16_t step = 0; step < steps; ++step) {
        const IndexPair p = draw.next();
        xor_words(MorA.bm + p.k * W, MorA.bm + p.l * W, W);
        xor_words(Work.bm + p.l * W, Work.bm + p.k * W, W);
    }
}

void add_random_rows_any_width(BitMatrix& MorA, BitMatrix& Work, const DistinctPairDrawer& draw,
                               int16_t steps) {
    for (int16_t step = 0; step < steps; ++step) {
        const IndexPair p = draw.next();
        MorA.xor_row(p.k, p.l);
        Work.xor_row(p.l, p.k);
    }
}

}  // namespace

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
    const int16_t width = MorA.row_width == Work.row_width ? MorA.row_width : 0;
    switch (width) {
        case 1:
            add_random_rows<1>(MorA, Work, draw, steps);
            break;
        case 2:
            add_random_rows<2>(MorA, Work, draw, steps);
            break;
        case 3:
            add_random_rows<3>(MorA, Work, draw, steps);
            break;
        case 4:
            add_random_rows<4>(MorA, Work, draw, steps);
            break;
        case 5:
            add_random_rows<5>(MorA, Work, draw, steps);
            break;
        case 6:
            add_random_rows<6>(MorA, Work, draw, steps);
            break;
        case 7:
            add_random_rows<7>(MorA, Work, draw, steps);
            break;
        case 8:
            add_random_rows<8>(MorA, Work, draw, steps);
            break;
        default:
            add_random_rows_any_width(MorA, Work, draw, steps);
            break;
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
