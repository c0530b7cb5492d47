// The inspection printouts: each matrix of the cipher object under the label naming it.
#include <cstdio>

#include "cipher/crypto.h"

namespace tembris {

namespace {
// The label stands on its own line; print_matrix starts every row with a line end and
// adds none after the last row, so the next output continues on that row's line.
void print_labelled(const char* label, const BitMatrix& matrix) {
    std::fputs(label, stdout);
    matrix.print_matrix();
}
}  // namespace

void Crypto::print_X() const { print_labelled("\nX is", *X); }
void Crypto::print_X_decoded() const { print_labelled("\nX_decoded is", *X_decoded); }
void Crypto::print_A() const { print_labelled("\nA is", *A); }
void Crypto::print_A_inverse() const { print_labelled("\nA_inverse is", *A_inverse); }
void Crypto::print_A_expanded() const { print_labelled("\nA_expanded is", *A_expanded); }
void Crypto::print_B() const { print_labelled("\nB is", *B); }
void Crypto::print_public_key_K() const { print_labelled("\npublic_key_K is", *public_key_K); }
void Crypto::print_key_M() const { print_labelled("\nkey_M is", *key_M); }
void Crypto::print_key_M_inverse() const { print_labelled("\nkey_M_inverse is", *key_M_inverse); }
void Crypto::print_key_I() const { print_labelled("\nkey_I is", *key_I); }
void Crypto::print_replacements_rows() const {
    print_labelled("\nreplacement_rows are", *replacement_rows);
}
void Crypto::print_key_T_with_noise() const {
    print_labelled("\nkey_T_with_noise is", *key_T_with_noise);
}
void Crypto::print_key_T_replaced() const {
    print_labelled("\nkey_T_replaced is", *key_T_replaced);
}
void Crypto::print_key_T_to_be_jumbled() const {
    print_labelled("\nkey_T_to_be_jumbled is", *key_T_to_be_jumbled);
}
void Crypto::print_key_Jumble() const { print_labelled("\nkey_Jumble is", *key_Jumble); }
// This label has an underscore before "is", unlike the others; it is kept as it stands.
void Crypto::print_unpadded_plain_text() const {
    print_labelled("\nunpadded_plain_text_is", *unpadded_plain_text);
}
void Crypto::print_plain_text() const { print_labelled("\nplain_text is", *plain_text); }
void Crypto::print_expanded_text() const { print_labelled("\nexpanded_text is", *expanded_text); }
void Crypto::print_encrypted_text() const {
    print_labelled("\nencrypted_text is", *encrypted_text);
}
void Crypto::print_intermediate_text() const {
    print_labelled("\nintermediate_text is", *intermediate_text);
}
void Crypto::print_resultant_text() const {
    print_labelled("\nresultant_text is", *resultant_text);
}
void Crypto::print_decrypted_text() const {
    print_labelled("\ndecrypted_text is", *decrypted_text);
}
void Crypto::print_reverted_text() const { print_labelled("\nreverted_text is", *reverted_text); }

// Command L: the main keys, then the working vectors of the last block processed.
void Crypto::show_stuff() const {
    print_key_M();
    print_public_key_K();
    print_key_M_inverse();
    print_key_T_with_noise();
    print_key_T_to_be_jumbled();
    print_plain_text();
    print_expanded_text();
    print_encrypted_text();
    print_reverted_text();
    print_resultant_text();
    print_decrypted_text();
}

}  // namespace tembris
