// Reduced echelon spans: canonical remainders, growth, and vectors already in the span.
#include "bitmatrix/span_reduction.h"

#include <gtest/gtest.h>

#include <vector>

namespace tembris {
namespace {

using Vector = std::vector<BitMatrixType>;

Vector vector_of(int16_t columns, std::initializer_list<int> set) {
    Vector v(static_cast<size_t>((columns + 15) / 16), 0);
    for (int c : set) {
        v[static_cast<size_t>(c / 16)] |= static_cast<BitMatrixType>(1u << (c % 16));
    }
    return v;
}

Vector reduced(const EchelonSpan& F, Vector v) {
    F.reduce(v.data());
    return v;
}

TEST(span_reduction_test, vectors_equal_modulo_the_span_reduce_to_one_remainder) {
    // Columns 0, 15, 16 and 23 straddle the word boundary of a 24-bit row.
    EchelonSpan F(24);
    const Vector a = vector_of(24, {15, 16, 20});
    const Vector b = vector_of(24, {15, 23});
    const Vector c = vector_of(24, {0, 16});
    ASSERT_TRUE(F.add(a.data()));
    ASSERT_TRUE(F.add(b.data()));
    EXPECT_EQ(F.dimension(), 2);

    // c, c + a, c + b and c + a + b are one class: one remainder, zero on every pivot.
    const Vector r = reduced(F, c);
    for (const Vector& member :
         {vector_of(24, {0, 15, 20}), vector_of(24, {0, 15, 16, 23}), vector_of(24, {0, 20, 23})}) {
        EXPECT_EQ(reduced(F, member), r);
    }
    for (int16_t k = 0; k < F.dimension(); ++k) {
        const int16_t p = F.pivot(k);
        EXPECT_EQ((r[static_cast<size_t>(p / 16)] >> (p % 16)) & 1u, 0u) << p;
    }
    // Every vector of the span reduces to zero; one outside it does not.
    EXPECT_TRUE(zero_words(reduced(F, vector_of(24, {16, 20, 23})).data(), 2));
    EXPECT_FALSE(zero_words(r.data(), 2));
}

TEST(span_reduction_test, a_vector_already_in_the_span_does_not_grow_it) {
    EchelonSpan F(40);
    const Vector a = vector_of(40, {1, 33});
    const Vector b = vector_of(40, {1, 2, 39});
    ASSERT_TRUE(F.add(a.data()));
    ASSERT_TRUE(F.add(b.data()));
    const Vector sum = vector_of(40, {2, 33, 39});
    EXPECT_FALSE(F.add(sum.data()));
    EXPECT_FALSE(F.add(vector_of(40, {}).data()));
    EXPECT_EQ(F.dimension(), 2);
}

TEST(span_reduction_test, pivots_stay_private_as_the_span_grows_to_the_whole_space) {
    // Rows of an upper triangular matrix, added from the top: each new pivot is cleared
    // from the vectors added before it.
    const int16_t n = 33;
    EchelonSpan F(n);
    for (int r = 0; r < n; ++r) {
        Vector v = vector_of(n, {r});
        for (int c = r + 1; c < n; c += 2) {
            v[static_cast<size_t>(c / 16)] |= static_cast<BitMatrixType>(1u << (c % 16));
        }
        ASSERT_TRUE(F.add(v.data())) << r;
    }
    ASSERT_EQ(F.dimension(), n);
    for (int16_t k = 0; k < n; ++k) {
        for (int16_t j = 0; j < n; ++j) {
            const int16_t p = F.pivot(j);
            const unsigned bit = (F.basis_vector(k)[p / 16] >> (p % 16)) & 1u;
            EXPECT_EQ(bit, k == j ? 1u : 0u) << k << " " << j;
        }
    }
    // The whole space: everything reduces to zero.
    EXPECT_TRUE(zero_words(reduced(F, vector_of(n, {0, 5, 16, 32})).data(), 3));
}

}  // namespace
}  // namespace tembris
