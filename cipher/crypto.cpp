// Construction, destruction and the in-memory block copies of the cipher object.
#include "cipher/crypto.h"

#include "cipher/key_set_matrices.h"
#include "platform/process_end.h"

namespace tembris {

namespace {
int16_t padded(int16_t length) {
    return length % 6 != 0 ? static_cast<int16_t>((length / 6 + 1) * 6) : length;
}

BitMatrix* make(int rows, int columns) {
    return new BitMatrix(static_cast<int16_t>(rows), static_cast<int16_t>(columns));
}

// Refuses anything but a 1 x L vector, before a word moves.
void check_vector(const BitMatrix& V, int16_t unpadded_length) {
    if (V.number_of_rows != 1) {
        std::fputs("\n not a vector\n", stderr);
        end_process(255);
    }
    if (V.number_of_columns != unpadded_length) {
        std::fputs("\n vector not right length \n", stderr);
        end_process(255);
    }
}

void copy_words(BitMatrix& to, const BitMatrix& from, int16_t count) {
    for (int16_t i = 0; i < count; ++i) {
        to.bm[i] = from.bm[i];
    }
}
}  // namespace

Crypto::Crypto(int16_t length) : padded_length(padded(length)), unpadded_length(length) {
    // Dimensions are 16-bit formulas evaluated as written: (2L)/4 doubles, then divides.
    const int16_t L = unpadded_length;
    const int16_t P = padded_length;
    const auto two_P = static_cast<int16_t>(2 * P);
    const auto third = static_cast<int16_t>(P / 3);
    public_key_K = make(two_P, L);
    key_M = make(L, L);
    key_M_inverse = make(L, L);
    replacement_rows = make(two_P, L);
    key_T_with_noise = make(two_P, L);
    key_T_replaced = make(two_P, L);
    key_T_to_be_jumbled = make(two_P, L);
    key_Jumble = make(static_cast<int16_t>(2 * L) / 4, 16);
    key_I = make(L, L);
    plain_text = make(1, P);
    expanded_text = make(1, two_P);
    encrypted_text = make(1, L);
    intermediate_text = make(1, P);
    resultant_text = make(1, P);
    decrypted_text = make(1, L);
    reverted_text = make(1, L);
    Work_M = make(P, P);
    Work_A = make(third, third);
    A = make(third, third);
    A_inverse = make(third, third);
    B = make(static_cast<int16_t>(4 * P) / 3, L);
    A_expanded = make(static_cast<int16_t>(2 * P) / 3, P);
    X = make(1, third);
    X_decoded = make(1, third);
    unpadded_plain_text = make(1, L);
    unpadded_decrypted_text = nullptr;
}

Crypto::~Crypto() {
    for (const KeySetMatrix& m : key_set_matrices()) {
        delete (this->*m.member);
    }
}

void Crypto::set_plain_text(const BitMatrix& V) {
    check_vector(V, unpadded_length);
    copy_words(*unpadded_plain_text, V, V.matrix_size);
}

void Crypto::set_encrypted_text(const BitMatrix& V) {
    check_vector(V, unpadded_length);
    copy_words(*encrypted_text, V, V.matrix_size);
}

void Crypto::get_encrypted_text(BitMatrix& V) const {
    check_vector(V, unpadded_length);
    copy_words(V, *encrypted_text, V.matrix_size);
}

void Crypto::get_decrypted_text(BitMatrix& V) const {
    check_vector(V, unpadded_length);
    copy_words(V, *decrypted_text, V.matrix_size);
}

}  // namespace tembris
