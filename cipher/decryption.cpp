// Block decryption: undo key_M, peel the code triple by triple, solve A, unjumble.
// The tables of fast_decryption_tables.cpp compute the same steps: change them together.
#include "bitmatrix/matrix_ops.h"
#include "cipher/crypto.h"
#include "cipher/pair_mapping.h"
#include "cipher/triple_decoding.h"

namespace tembris {

void Crypto::decrypt() {
    multiply_vector_matrix(*reverted_text, *encrypted_text, *key_M_inverse);
    intermediate_text->reset();
    copy_to_part_of_matrix(*intermediate_text, *reverted_text, 0, 0);
    pad_intermediate_text();
    deconvolute_text();
    unjumble();
}

// Every block of the dialogue has P = L: there is nothing to pad.
void Crypto::pad_intermediate_text() {}

void Crypto::deconvolute_text() {
    const auto A_length = static_cast<int16_t>(padded_length / 3);
    X->reset();
    resultant_text->reset();
    // Strictly in increasing order: removing the decoded row of group n clears its
    // noise from the later triples before they are read.
    for (int16_t n = 0; n < A_length; ++n) {
        const int16_t u = intermediate_text->test_bit_set(0, n);
        const int16_t v = intermediate_text->test_bit_set(0, static_cast<int16_t>(A_length + n));
        const int16_t w =
            intermediate_text->test_bit_set(0, static_cast<int16_t>(2 * A_length + n));
        const int16_t offset = decoded_offset(u, v, w);
        if (decoded_inner_bit(u, v, w) != 0) {
            X->set_matrix_bit(0, n);
        }
        if (first_bit_of_offset(offset)) {
            resultant_text->set_matrix_bit(0, static_cast<int16_t>(2 * n));
        }
        if (second_bit_of_offset(offset)) {
            resultant_text->set_matrix_bit(0, static_cast<int16_t>(2 * n + 1));
        }
        remove_T_row_noise(*intermediate_text, 0, *key_T_with_noise,
                           static_cast<int16_t>(4 * n + offset));
    }
    multiply_vector_matrix(*X_decoded, *X, *A_inverse);
    const auto start = static_cast<int16_t>(static_cast<int16_t>(2 * padded_length) / 3);
    for (int16_t m = 0; start + m < unpadded_length; ++m) {
        if (X_decoded->test_bit_set(0, m)) {
            resultant_text->set_matrix_bit(0, static_cast<int16_t>(2 * A_length + m));
        }
    }
}

void Crypto::unjumble() {
    const auto h = static_cast<int16_t>(static_cast<int16_t>(2 * unpadded_length) / 4);
    decrypted_text->reset();
    for (int16_t i = 0; i < h; ++i) {
        const auto g = static_cast<int16_t>(key_Jumble->bm[i]);
        if (resultant_text->test_bit_set(0, static_cast<int16_t>(2 * g))) {
            decrypted_text->set_matrix_bit(0, static_cast<int16_t>(2 * i));
        }
        if (resultant_text->test_bit_set(0, static_cast<int16_t>(2 * g + 1))) {
            decrypted_text->set_matrix_bit(0, static_cast<int16_t>(2 * i + 1));
        }
    }
}

}  // namespace tembris
