// A subspace of GF(2)^n held as a reduced echelon basis, and the canonical reduction of a
// vector modulo it.
#pragma once

#include <cstdint>
#include <vector>

#include "bitmatrix/bitmatrix.h"

namespace tembris {

// Vectors are rows in the matrix layout: (columns + 15) / 16 words, column c at bit
// c % 16 of word c / 16, padding bits zero. Each basis vector owns one pivot column, its
// lowest set bit, and is zero on the pivot columns of every other basis vector. So a
// vector of the span is zero exactly when it is zero on every pivot column, and the
// remainder of a reduction (pivot bits cleared) is the same for all vectors that are
// equal modulo the span.
class EchelonSpan {
  public:
    explicit EchelonSpan(int16_t columns);

    int16_t columns() const { return columns_; }
    int16_t row_width() const { return width_; }
    int16_t dimension() const { return static_cast<int16_t>(pivots_.size()); }

    // v := its remainder modulo the span: v XOR the one vector of the span that clears
    // every pivot bit of v. v holds row_width() words.
    void reduce(BitMatrixType* v) const;

    // The same for a v already reduced modulo the span as it stood before basis vector
    // `first` was added: only the pivots of vectors first ... dimension() - 1 are cleared.
    void reduce_from(BitMatrixType* v, int16_t first) const;

    // Grows the span by v. Returns false, changing nothing, when v already lies in it.
    bool add(const BitMatrixType* v);

    // Basis vector k (row_width() words) and its pivot column, in the order added.
    const BitMatrixType* basis_vector(int16_t k) const {
        return basis_.data() + static_cast<size_t>(k) * static_cast<size_t>(width_);
    }
    int16_t pivot(int16_t k) const { return pivots_[static_cast<size_t>(k)]; }

  private:
    int16_t columns_;
    int16_t width_;
    std::vector<BitMatrixType> basis_;  // dimension() vectors of width_ words
    std::vector<int16_t> pivots_;
};

// True when the first `words` words of a and b are equal.
bool same_words(const BitMatrixType* a, const BitMatrixType* b, int16_t words);

// True when the first `words` words of v are zero.
bool zero_words(const BitMatrixType* v, int16_t words);

}  // namespace tembris
