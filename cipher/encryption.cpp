// Block encryption: expand every bit pair into one row of its group, multiply by K.
#include "bitmatrix/matrix_ops.h"
#include "cipher/crypto.h"
#include "cipher/pair_mapping.h"

namespace tembris {

void Crypto::encrypt() {
    plain_text->reset();
    copy_to_part_of_matrix(*plain_text, *unpadded_plain_text, 0, 0);
    expand_text();
    multiply_vector_matrix(*encrypted_text, *expanded_text, *public_key_K);
}

void Crypto::expand_text() {
    expanded_text->reset();
    // Exactly one bit per row group: the replacement rows cancel only then.
    for (int16_t i = 0; i < unpadded_length; i = static_cast<int16_t>(i + 2)) {
        const int16_t first = plain_text->test_bit_reset(0, i) ? 0 : 1;
        const int16_t second = plain_text->test_bit_reset(0, static_cast<int16_t>(i + 1)) ? 0 : 1;
        expanded_text->set_matrix_bit(0, static_cast<int16_t>(2 * i + pair_offset(first, second)));
    }
}

}  // namespace tembris
