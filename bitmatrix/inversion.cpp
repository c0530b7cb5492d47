// Gauss-Jordan elimination on a working copy and an identity beside it.
#include "bitmatrix/inversion.h"

#include "bitmatrix/matrix_ops.h"

namespace tembris {

bool invert_matrix(BitMatrix& X, const BitMatrix& Y) {
    const int16_t n = Y.number_of_rows;
    BitMatrix work(n, n);
    copy_matrix_matrix(work, Y);
    BitMatrix inverse(n, n);
    inverse.identitize();
    for (int16_t c = 0; c < n; ++c) {
        int16_t pivot = c;
        while (pivot < n && work.test_bit_reset(pivot, c) != 0) {
            ++pivot;
        }
        if (pivot == n) {
            return false;
        }
        work.swap_rows(pivot, c);
        inverse.swap_rows(pivot, c);
        for (int16_t r = 0; r < n; ++r) {
            if (r != c && work.test_bit_set(r, c) != 0) {
                work.xor_row(r, c);
                inverse.xor_row(r, c);
            }
        }
    }
    copy_matrix_matrix(X, inverse);
    return true;
}

}  // namespace tembris
