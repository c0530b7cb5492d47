// Random invertible matrices drawn together with their exact inverses.
#pragma once

#include "bitmatrix/bitmatrix.h"
#include "random/library_generator.h"

namespace tembris {

// MorA := n^2 random row additions applied to the identity; MorA_inverse := its
// inverse, built from the transposed additions recorded in Work (n x n scratch).
// Draw count: n^2 iterations of two draws plus one per repeat of the first index.
void make_pair(BitMatrix& MorA, BitMatrix& MorA_inverse, RandomSource specified_rand,
               BitMatrix& Work);

// k = abs(draw) mod n, then fresh draws for l until l != k. Shared by make_pair and
// the jumble permutation, whose draw patterns are the same.
struct IndexPair {
    int16_t k;
    int16_t l;
};
IndexPair draw_distinct_pair(RandomSource specified_rand, int16_t n);

}  // namespace tembris
