// What a failed dimension check leaves behind, as a harness that replaces end_process
// sees it: product targets already cleared, copy targets and non-square matrices untouched.
#include <gtest/gtest.h>

#include <vector>

#include "bitmatrix/matrix_ops.h"
#include "platform/process_end.h"

namespace tembris {

struct ProcessEnded {
    int16_t status;
};

// Linked in place of the library's definition, so the test survives the check.
void end_process(int16_t status) { throw ProcessEnded{status}; }

namespace {

using Words = std::vector<BitMatrixType>;

Words words(const BitMatrix& m) { return Words(m.bm, m.bm + m.matrix_size); }

void fill_ones(BitMatrix& m) {
    for (int16_t k = 0; k < m.matrix_size; ++k) m.bm[k] = 0xFFFF;
}

template <typename Call>
int16_t status_of(Call call) {
    try {
        call();
    } catch (const ProcessEnded& ended) {
        return ended.status;
    }
    return 0;
}

TEST(failed_check_test, product_targets_are_cleared_before_the_checks) {
    const BitMatrix v2(1, 3), m(3, 4);
    BitMatrix wrong_vector_target(1, 20), right_vector_target(1, 4);
    const BitMatrix short_vector(1, 2);
    fill_ones(wrong_vector_target);
    fill_ones(right_vector_target);
    EXPECT_EQ(status_of([&] { multiply_vector_matrix(wrong_vector_target, v2, m); }), 255);
    EXPECT_EQ(words(wrong_vector_target), Words(2, 0));
    EXPECT_EQ(status_of([&] { multiply_vector_matrix(right_vector_target, short_vector, m); }),
              255);
    EXPECT_EQ(words(right_vector_target), Words(1, 0));

    const BitMatrix m2(2, 2), m3(3, 17);
    BitMatrix m1(2, 17);
    fill_ones(m1);
    EXPECT_EQ(status_of([&] { multiply_matrix_matrix(m1, m2, m3); }), 255);
    EXPECT_EQ(words(m1), Words(4, 0));
}

TEST(failed_check_test, a_refused_copy_or_identity_changes_nothing) {
    BitMatrix target(1, 48);
    const BitMatrix source(1, 24);
    fill_ones(target);
    EXPECT_EQ(status_of([&] { copy_matrix_matrix(target, source); }), 255);
    EXPECT_EQ(words(target), Words(3, 0xFFFF));

    BitMatrix not_square(3, 4);
    not_square.bm[1] = 0x0009;
    EXPECT_EQ(status_of([&] { not_square.identitize(); }), 255);
    EXPECT_EQ(words(not_square), (Words{0x0000, 0x0009, 0x0000}));
}

}  // namespace
}  // namespace tembris
