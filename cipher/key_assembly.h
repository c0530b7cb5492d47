// Key assembly: the whole key set from one random source.
#pragma once

#include "bitmatrix/bitmatrix.h"

namespace tembris {

// Row group i of public_key_K := row group J[i] of key_T_to_be_jumbled, J[i] being
// the word of row i of key_Jumble. Checks the shapes before K is touched.
void jumble_row_groups_of_matrix(BitMatrix& public_key_K, const BitMatrix& key_T_to_be_jumbled,
                                 const BitMatrix& key_Jumble);

}  // namespace tembris
