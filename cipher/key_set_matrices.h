// Every matrix a key set holds: its name, where the object keeps it, what it is for.
#pragma once

#include <span>
#include <string_view>

#include "cipher/crypto.h"

namespace tembris {

enum class MatrixRole {
    key,           // made by key generation; the key files store four of them
    block_vector,  // one block on its way through encryption or decryption
    work_space,    // scratch for key generation
};

struct KeySetMatrix {
    std::string_view name;       // the member's name, as printouts, pictures and `show` call it
    BitMatrix* Crypto::*member;  // where the object keeps it
    MatrixRole role;
    bool is_public;  // public_key_K and the ciphertext block; everything else is secret
};

// The 25 matrices the object makes. The 13 keys come first: the public key, then the
// private ones in the order `show` lists them (key_M ... B); then the block vectors and
// the work space in the order the object declares them. unpadded_decrypted_text, never
// made, is absent.
std::span<const KeySetMatrix> key_set_matrices();

// The entry of that name, or null when the object holds no matrix so named.
const KeySetMatrix* key_set_matrix(std::string_view name);

// The four matrices of a private-key file, in file order: public_key_K, key_M_inverse,
// key_T_with_noise, key_Jumble. The public-key file holds the first alone.
std::span<BitMatrix * Crypto::*const> private_key_file_members();

}  // namespace tembris
