// Inversion of a square matrix over GF(2) by Gauss-Jordan elimination, a word at a time.
#pragma once

#include "bitmatrix/bitmatrix.h"

namespace tembris {

// X := Y^-1 for a square Y; X has Y's size. False when Y is singular, and X is then left
// as it was. Y and X may not be the same object.
bool invert_matrix(BitMatrix& X, const BitMatrix& Y);

}  // namespace tembris
