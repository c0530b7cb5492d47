// The AVX-512 decryption kernel's peeling, described from one object's private key.
#pragma once

#include <memory>
#include <vector>

#include "cipher/crypto.h"
#include "engine/sliced_peeling.h"

namespace tembris {

// The private matrices the sliced decryption reads (key_M_inverse, key_T_with_noise,
// A_inverse, key_Jumble), copied when the engine's tables are built, so that describing the
// peeling can wait for the first run that needs it: the object's keys may have changed by
// then, and the tables hold those in force when they were built.
//
// describe(): the block decryption as sliced_peeling.h describes a peeling: key_M_inverse
// as the start, one step per column triple reading its three bits (x, y: the triple's two
// differences), the rows of key_T_with_noise removed, and the block made of the decoded
// offsets and A_inverse times the inner bits, unjumbled. Precondition: L = P = 24 * groups.
class SlicedDecryptionKeys {
  public:
    explicit SlicedDecryptionKeys(const Crypto& C);
    SlicedPeeling describe() const;

  private:
    struct Copy {
        explicit Copy(const BitMatrix& M);
        std::unique_ptr<BitMatrix> matrix() const;
        int16_t rows, columns;
        std::vector<BitMatrixType> words;
    };
    int groups_;
    Copy M_inverse_, T_with_noise_, A_inverse_, Jumble_;
};

}  // namespace tembris
