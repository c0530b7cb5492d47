// The AVX-512 decryption kernel's peeling, described from one object's private key.
#pragma once

#include "cipher/crypto.h"
#include "engine/sliced_peeling.h"

namespace tembris {

// The block decryption as sliced_peeling.h describes a peeling: key_M_inverse as the
// start, one step per column triple reading its three bits (x, y: the triple's two
// differences), the rows of key_T_with_noise removed, and the block made of the decoded
// offsets and A_inverse times the inner bits, unjumbled. Precondition: L = P = 24 * groups.
SlicedPeeling sliced_decryption(const Crypto& C);

}  // namespace tembris
