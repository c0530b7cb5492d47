// The inner matrix A, and so A_inverse, read back out of key_T_with_noise.
#pragma once

#include <span>

#include "cipher/crypto.h"

namespace tembris {

// The last 2P/3 rows of key_T_with_noise are A_expanded. Copies them into A_expanded,
// recovers A from them and inverts it into A_inverse (the inverse is unique, so this is
// the one key generation made). False, with A, A_expanded and A_inverse unspecified, when
// the rows are not such an expansion or A is not invertible.
bool recover_A_and_inverse(Crypto& C);

// The matrices recover_A_and_inverse fills: A_expanded, A and A_inverse.
std::span<BitMatrix * Crypto::*const> recovered_members();

}  // namespace tembris
