// Recovering A from the code rows of a private-key file, then its inverse.
#include "cli/private_key_recovery.h"

#include <vector>

#include "cipher/pair_mapping.h"

namespace tembris {

namespace {

bool row_bit(const BitMatrix& M, int row, int column) {
    return M.test_bit_set(static_cast<int16_t>(row), static_cast<int16_t>(column)) != 0;
}

}  // namespace

bool invert_matrix(BitMatrix& X, const BitMatrix& Y) {
    const int n = Y.number_of_rows;
    // Gauss-Jordan on [Y | I], one bit vector per row.
    std::vector<std::vector<bool>> rows(static_cast<size_t>(n), std::vector<bool>(2 * n, false));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            rows[r][c] = row_bit(Y, r, c);
        }
        rows[r][n + r] = true;
    }
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        while (pivot < n && !rows[pivot][c]) {
            ++pivot;
        }
        if (pivot == n) {
            return false;
        }
        std::swap(rows[pivot], rows[c]);
        for (int r = 0; r < n; ++r) {
            if (r != c && rows[r][c]) {
                for (int k = 0; k < 2 * n; ++k) {
                    rows[r][k] = rows[r][k] != rows[c][k];
                }
            }
        }
    }
    X.reset();
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            if (rows[r][n + c]) {
                X.set_matrix_bit(static_cast<int16_t>(r), static_cast<int16_t>(c));
            }
        }
    }
    return true;
}

bool recover_A_and_inverse(Crypto& C) {
    const BitMatrix& T = *C.key_T_with_noise;
    const int a = C.A->number_of_columns;
    const int first_row = 4 * a;  // B fills rows 0 ... 4a - 1
    if (T.number_of_rows != 6 * a || T.number_of_columns != 3 * a) {
        return false;
    }
    C.A->reset();
    for (int q = 0; q < a / 2; ++q) {
        const int group = first_row + 4 * q;
        const int zero_row = group + pair_offset(0, 0);
        const int even_row = group + pair_offset(1, 0);
        const int odd_row = group + pair_offset(0, 1);
        const int both_row = group + pair_offset(1, 1);
        for (int j = 0; j < a; ++j) {
            const bool even = row_bit(T, even_row, j);
            const bool odd = row_bit(T, odd_row, j);
            for (int third = 0; third < 3; ++third) {
                const int c = third * a + j;
                if (row_bit(T, even_row, c) != even || row_bit(T, odd_row, c) != odd ||
                    row_bit(T, both_row, c) != (even != odd) || row_bit(T, zero_row, c)) {
                    return false;
                }
            }
            if (even) {
                C.A->set_matrix_bit(static_cast<int16_t>(2 * q), static_cast<int16_t>(j));
            }
            if (odd) {
                C.A->set_matrix_bit(static_cast<int16_t>(2 * q + 1), static_cast<int16_t>(j));
            }
        }
    }
    return invert_matrix(*C.A_inverse, *C.A);
}

}  // namespace tembris
