// Recovering A from the code rows of a private-key file, then its inverse.
#include "keystore/private_key_recovery.h"

#include <array>

#include "bitmatrix/inversion.h"
#include "cipher/structure_generators.h"

namespace tembris {

namespace {
constexpr std::array<BitMatrix * Crypto::*, 3> recovered = {&Crypto::A_expanded, &Crypto::A,
                                                            &Crypto::A_inverse};
}  // namespace

bool recover_A_and_inverse(Crypto& C) {
    const BitMatrix& T = *C.key_T_with_noise;
    BitMatrix& A_expanded = *C.A_expanded;
    const int16_t first_row = C.B->number_of_rows;  // B fills rows 0 ... 4a - 1
    if (T.number_of_rows != first_row + A_expanded.number_of_rows ||
        T.row_width != A_expanded.row_width) {
        return false;
    }
    for (int16_t r = 0; r < A_expanded.number_of_rows; ++r) {
        for (int16_t w = 0; w < T.row_width; ++w) {
            A_expanded.bm[r * T.row_width + w] = T.bm[(first_row + r) * T.row_width + w];
        }
    }
    return recover_A(*C.A, A_expanded) && invert_matrix(*C.A_inverse, *C.A);
}

std::span<BitMatrix * Crypto::*const> recovered_members() { return recovered; }

}  // namespace tembris
