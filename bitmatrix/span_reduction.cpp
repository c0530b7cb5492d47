// Reduced echelon spans: reduction clears pivot bits, growth keeps every pivot private.
#include "bitmatrix/span_reduction.h"

#include <algorithm>
#include <bit>

namespace tembris {

namespace {

bool bit_of(const BitMatrixType* v, int16_t column) {
    return ((v[column / WORDSIZE] >> (column % WORDSIZE)) & 1u) != 0;
}

// The lowest set column of a nonzero v.
int16_t lowest_set_column(const BitMatrixType* v, int16_t words) {
    for (int16_t i = 0; i < words; ++i) {
        if (v[i] != 0) {
            return static_cast<int16_t>(i * WORDSIZE + std::countr_zero(v[i]));
        }
    }
    return -1;
}

}  // namespace

bool same_words(const BitMatrixType* a, const BitMatrixType* b, int16_t words) {
    return std::equal(a, a + words, b);
}

bool zero_words(const BitMatrixType* v, int16_t words) {
    return std::all_of(v, v + words, [](BitMatrixType w) { return w == 0; });
}

EchelonSpan::EchelonSpan(int16_t columns)
    : columns_(columns), width_(static_cast<int16_t>((columns + 15) / WORDSIZE)) {}

void EchelonSpan::reduce(BitMatrixType* v) const { reduce_from(v, 0); }

void EchelonSpan::reduce_from(BitMatrixType* v, int16_t first) const {
    // Each basis vector touches only its own pivot among the pivots, so one pass in any
    // order clears them all; vectors added later are zero on the pivots before them.
    for (int16_t k = first; k < dimension(); ++k) {
        if (bit_of(v, pivot(k))) {
            xor_words(v, basis_vector(k), width_);
        }
    }
}

bool EchelonSpan::add(const BitMatrixType* v) {
    std::vector<BitMatrixType> r(v, v + width_);
    reduce(r.data());
    const int16_t p = lowest_set_column(r.data(), width_);
    if (p < 0) {
        return false;
    }
    // r is zero on every old pivot; clearing p from the old vectors keeps them so.
    for (int16_t k = 0; k < dimension(); ++k) {
        BitMatrixType* b = basis_.data() + static_cast<size_t>(k) * static_cast<size_t>(width_);
        if (bit_of(b, p)) {
            xor_words(b, r.data(), width_);
        }
    }
    basis_.insert(basis_.end(), r.begin(), r.end());
    pivots_.push_back(p);
    return true;
}

}  // namespace tembris
