// The table of a key set's matrices.
#include "cipher/key_set_matrices.h"

#include <array>

namespace tembris {

namespace {

using enum MatrixRole;

constexpr std::array<KeySetMatrix, 25> matrices = {{
    {"public_key_K", &Crypto::public_key_K, key, true},
    {"key_M", &Crypto::key_M, key, false},
    {"key_M_inverse", &Crypto::key_M_inverse, key, false},
    {"key_I", &Crypto::key_I, key, false},
    {"replacement_rows", &Crypto::replacement_rows, key, false},
    {"key_T_with_noise", &Crypto::key_T_with_noise, key, false},
    {"key_T_replaced", &Crypto::key_T_replaced, key, false},
    {"key_T_to_be_jumbled", &Crypto::key_T_to_be_jumbled, key, false},
    {"key_Jumble", &Crypto::key_Jumble, key, false},
    {"A", &Crypto::A, key, false},
    {"A_inverse", &Crypto::A_inverse, key, false},
    {"A_expanded", &Crypto::A_expanded, key, false},
    {"B", &Crypto::B, key, false},
    {"plain_text", &Crypto::plain_text, block_vector, false},
    {"expanded_text", &Crypto::expanded_text, block_vector, false},
    {"encrypted_text", &Crypto::encrypted_text, block_vector, true},
    {"intermediate_text", &Crypto::intermediate_text, block_vector, false},
    {"resultant_text", &Crypto::resultant_text, block_vector, false},
    {"decrypted_text", &Crypto::decrypted_text, block_vector, false},
    {"reverted_text", &Crypto::reverted_text, block_vector, false},
    {"X", &Crypto::X, block_vector, false},
    {"X_decoded", &Crypto::X_decoded, block_vector, false},
    {"unpadded_plain_text", &Crypto::unpadded_plain_text, block_vector, false},
    {"Work_M", &Crypto::Work_M, work_space, false},
    {"Work_A", &Crypto::Work_A, work_space, false},
}};

constexpr std::array<BitMatrix * Crypto::*, 4> private_file = {
    &Crypto::public_key_K, &Crypto::key_M_inverse, &Crypto::key_T_with_noise, &Crypto::key_Jumble};

}  // namespace

std::span<const KeySetMatrix> key_set_matrices() { return matrices; }

const KeySetMatrix* key_set_matrix(std::string_view name) {
    for (const KeySetMatrix& m : matrices) {
        if (m.name == name) {
            return &m;
        }
    }
    return nullptr;
}

std::span<BitMatrix * Crypto::*const> private_key_file_members() { return private_file; }

}  // namespace tembris
