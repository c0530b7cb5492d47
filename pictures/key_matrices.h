// The key matrices of a key set by name, in the order key generation builds them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "bitmatrix/bitmatrix.h"
#include "cipher/crypto.h"

namespace tembris {

struct KeyMatrix {
    std::string_view name;       // the member's name, as the pictures label it
    BitMatrix* Crypto::*member;  // where the object keeps it
    std::string_view role;       // one or two sentences on what it does
};

// key_Jumble, replacement_rows, key_M, key_M_inverse, key_I, B, A, A_inverse,
// A_expanded, key_T_with_noise, key_T_replaced, key_T_to_be_jumbled, public_key_K.
std::span<const KeyMatrix> key_matrices();

// The key matrix of that name in C, or null when no key matrix is so named.
const BitMatrix* key_matrix(const Crypto& C, std::string_view name);

// The width a of one slot when the columns of the matrix or vector of that name are the
// three slots of the triples (B, A_expanded, key_T_with_noise, key_T_replaced,
// reverted_text, intermediate_text): P / 3. 0 for every other name.
int16_t triple_slot_width(const Crypto& C, std::string_view name);

// The standalone SVG file of the key matrix of that name in C (which must hold it), with
// its slot lines: the picture `show --format svg` writes.
std::string key_matrix_svg_document(const Crypto& C, std::string_view name);

}  // namespace tembris
