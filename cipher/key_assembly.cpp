// Key assembly. The order of the steps is the order of the draws: changing it gives
// different keys for the same phrase, and users rebuild their private keys from it.
#include "cipher/key_assembly.h"

#include <cstdio>

#include "bitmatrix/matrix_ops.h"
#include "cipher/crypto.h"
#include "cipher/invertible_pair.h"
#include "cipher/structure_generators.h"
#include "platform/process_end.h"
#include "random/key_phrase_source.h"

namespace tembris {

void jumble_row_groups_of_matrix(BitMatrix& public_key_K, const BitMatrix& key_T_to_be_jumbled,
                                 const BitMatrix& key_Jumble) {
    BitMatrix& K = public_key_K;
    const BitMatrix& T = key_T_to_be_jumbled;
    const BitMatrix& J = key_Jumble;
    if (static_cast<int16_t>(4 * J.number_of_rows) > K.number_of_rows) {
        std::fprintf(stderr, "\n error 1 in jumble specifications \nK = %dJ = %d", K.number_of_rows,
                     J.number_of_rows);
        end_process(255);
    }
    if (J.row_width != 1) {
        std::fputs("\n error 2 in jumble specifications \n", stderr);
        end_process(255);
    }
    if (K.number_of_rows != T.number_of_rows) {
        std::fputs("\n error 3 in jumble specifications \n", stderr);
        end_process(255);
    }
    if (K.number_of_columns != T.number_of_columns) {
        std::fputs("\n error 4 in jumble specifications \n", stderr);
        end_process(255);
    }
    K.reset();
    for (int16_t i = 0; i < J.number_of_rows; ++i) {
        const BitMatrixType g = J.bm[i];
        for (int16_t j = 0; j < K.row_width; ++j) {
            for (int16_t r = 0; r < 4; ++r) {
                K.bm[(4 * i + r) * K.row_width + j] = T.bm[(4 * g + r) * T.row_width + j];
            }
        }
    }
}

void Crypto::generate_keys(RandomSource specified_rand) {
    generate_jumble_matrix(*key_Jumble, specified_rand);
    generate_replacement_rows(*replacement_rows, specified_rand);
    make_pair(*key_M, *key_M_inverse, specified_rand, *Work_M);
    multiply_matrix_matrix(*key_I, *key_M, *key_M_inverse);
    generate_B_with_noise(*B, specified_rand);
    make_pair(*A, *A_inverse, specified_rand, *Work_A);
    // From here on nothing draws.
    key_T_with_noise->reset();
    copy_to_part_of_matrix(*key_T_with_noise, *B, 0, 0);
    expand_A(*A_expanded, *A);
    copy_to_part_of_matrix(*key_T_with_noise, *A_expanded,
                           static_cast<int16_t>(static_cast<int16_t>(4 * padded_length) / 3), 0);
    add_matrix_matrix(*key_T_replaced, *replacement_rows, *key_T_with_noise);
    multiply_matrix_matrix(*key_T_to_be_jumbled, *key_T_replaced, *key_M);
    jumble_row_groups_of_matrix(*public_key_K, *key_T_to_be_jumbled, *key_Jumble);
}

void Crypto::GENERATE() { generate_keys(new_random); }

}  // namespace tembris
