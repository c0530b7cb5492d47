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

// draw_distinct_pair for one n, drawn many times: the remainder of a non-negative draw
// comes from one multiplication by a reciprocal, exact for every draw and n below 2^16.
// A draw whose abs stays negative (-32768) takes the truncating % as the system does.
class DistinctPairDrawer {
  public:
    DistinctPairDrawer(RandomSource specified_rand, int16_t n)
        : rand_(specified_rand),
          n_(n),
          reciprocal_(n > 0 ? 0xFFFFFFFFu / static_cast<uint16_t>(n) + 1u : 0u) {}

    IndexPair next() const {
        const int16_t k = index();
        int16_t l = k;
        while (l == k) {
            l = index();
        }
        return {k, l};
    }

  private:
    int16_t index() const {
        const int16_t value = abs(rand_());
        if (value < 0) {
            return static_cast<int16_t>(value % n_);
        }
        const uint32_t low = reciprocal_ * static_cast<uint32_t>(value);
        return static_cast<int16_t>((static_cast<uint64_t>(low) * static_cast<uint16_t>(n_)) >> 32);
    }

    RandomSource rand_;
    int16_t n_;
    uint32_t reciprocal_;
};

inline IndexPair draw_distinct_pair(RandomSource specified_rand, int16_t n) {
    return DistinctPairDrawer(specified_rand, n).next();
}

}  // namespace tembris
