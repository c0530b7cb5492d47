// Building the table of the AVX-512 encryption kernel from a public key.
#pragma once

#include "bitmatrix/bitmatrix.h"
#include "engine/aligned_table.h"

namespace tembris {

// Laid out as gfni_encryption_layout.h describes, for K of 2L x L, L = 24 * groups.
AlignedTable build_gfni_encryption_table(const BitMatrix& K, int groups);

}  // namespace tembris
