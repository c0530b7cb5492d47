// The planted structure of the private key: jumble, cancelling rows, code block, A expanded.
#pragma once

#include "bitmatrix/bitmatrix.h"
#include "random/library_generator.h"

namespace tembris {

// Row i's word := J[i], J a random permutation of 0 ... rows - 1 (rows^2 swaps).
void generate_jumble_matrix(BitMatrix& key_Jumble, RandomSource specified_rand);

// Four equal rows per group; per word column the group values XOR to zero, so one row
// from every group always cancels. Raw draws become whole words.
void generate_replacement_rows(BitMatrix& replacement_rows, RandomSource specified_rand);

// Group t: patterns (1,0,0), (0,1,0), (0,0,1), (1,1,1) on column triple t, zero on the
// triples before it, random noise on the triples after it.
void generate_B_with_noise(BitMatrix& B, RandomSource specified_rand);

// Group g: the rows of A selected by each pair value of pair g, tripled; no draws.
void expand_A(BitMatrix& A_expanded, const BitMatrix& A);

// The inverse of expand_A: A := the rows of A that A_expanded's groups hold, when
// A_expanded (2a x 3a, A a x a) is exactly expand_A of them, element for element. False
// otherwise, with A unspecified.
bool recover_A(BitMatrix& A, const BitMatrix& A_expanded);

}  // namespace tembris
