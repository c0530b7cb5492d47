// The block lengths the table-driven engines serve.
#pragma once

#include "cipher/crypto.h"
#include "cipher/group_count.h"

namespace tembris {

// L = P = 24 * n bits, n = 1 ... 5: whole bytes, whole triples, at most two 64-bit chunks.
inline bool has_whole_groups(const Crypto& C) {
    return groups_of(C) != 0 && C.padded_length == C.unpadded_length;
}

}  // namespace tembris
