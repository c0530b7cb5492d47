// The block lengths the table-driven engines serve.
#pragma once

#include "cipher/crypto.h"
#include "cipher/group_count.h"

namespace tembris {

// L = P = 24 * n bits, n = 1 ... 5: whole bytes, whole triples, at most two 64-bit chunks.
inline bool has_whole_groups(const Crypto& C) {
    const int L = C.unpadded_length;
    return L % bits_per_group == 0 && is_group_count(L / bits_per_group) && C.padded_length == L;
}

}  // namespace tembris
