// The stages of key generation: their order, and every relation line holding bit for bit
// on the key set's own matrices at every group count.
#include "cipher/key_generation_stages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/key_set_from_phrase.h"
#include "cipher/key_set_matrices.h"
#include "known_answers.h"

namespace tembris {
namespace {

const BitMatrix& matrix(const Crypto& C, std::string_view name) {
    return *(C.*key_set_matrix(name)->member);
}

int bit(const BitMatrix& m, int r, int c) {
    return m.test_bit_set(static_cast<int16_t>(r), static_cast<int16_t>(c));
}

int word_of_row(const BitMatrix& m, int r) { return m.bm[r * m.row_width]; }

// Each check is written out bit by bit here, apart from the library's products and
// transfers, and says the first element where the relation fails ("" when it holds).
std::string where(int r, int c) {
    return "element (" + std::to_string(r) + ", " + std::to_string(c) + ")";
}

std::string product_fails(const BitMatrix& m, const BitMatrix& left, const BitMatrix& right) {
    if (m.number_of_rows != left.number_of_rows || m.number_of_columns != right.number_of_columns ||
        left.number_of_columns != right.number_of_rows) {
        return "shapes";
    }
    for (int r = 0; r < m.number_of_rows; ++r) {
        for (int c = 0; c < m.number_of_columns; ++c) {
            int sum = 0;
            for (int k = 0; k < left.number_of_columns; ++k) {
                sum ^= bit(left, r, k) & bit(right, k, c);
            }
            if (sum != bit(m, r, c)) return where(r, c);
        }
    }
    return "";
}

std::string identity_fails(const BitMatrix& left, const BitMatrix& right) {
    BitMatrix I(left.number_of_rows, right.number_of_columns);
    I.identitize();
    return product_fails(I, left, right);
}

std::string check(const Crypto& C, const KeyGenerationStage& s) {
    const BitMatrix& m = matrix(C, s.name);
    const int a = C.padded_length / 3;
    switch (s.kind) {
        case StageRelation::drawn_permutation: {
            std::set<int> seen;
            for (int r = 0; r < m.number_of_rows; ++r) seen.insert(word_of_row(m, r));
            if (m.row_width != 1 || m.number_of_rows != C.unpadded_length / 2 ||
                seen.size() != static_cast<size_t>(m.number_of_rows) || *seen.begin() != 0 ||
                *seen.rbegin() != m.number_of_rows - 1) {
                return "not a permutation of the row groups";
            }
            return "";
        }
        case StageRelation::cancelling_rows:
            for (int c = 0; c < m.number_of_columns; ++c) {
                int sum = 0;
                for (int r = 0; r < m.number_of_rows; ++r) {
                    if (bit(m, r, c) != bit(m, r - r % 4, c)) return where(r, c);
                    if (r % 4 == 0) sum ^= bit(m, r, c);
                }
                if (sum != 0) return "column " + std::to_string(c) + " does not cancel";
            }
            return "";
        case StageRelation::drawn_invertible:
            // Its inverse is a later stage's, which checks the product.
            for (const KeyGenerationStage& later : key_generation_stages()) {
                if (later.kind == StageRelation::inverse_of && later.from[0] == s.name) {
                    return m.number_of_rows == m.number_of_columns ? "" : "not square";
                }
            }
            return "no stage holds its inverse";
        case StageRelation::inverse_of: {
            const BitMatrix& of = matrix(C, s.from[0]);
            const std::string right = identity_fails(of, m);
            return right.empty() ? identity_fails(m, of) : right;
        }
        case StageRelation::product:
            return product_fails(m, matrix(C, s.from[0]), matrix(C, s.from[1]));
        case StageRelation::staircase:
            for (int r = 0; r < m.number_of_rows; ++r) {
                const int t = r / 4;
                const int o = r % 4;
                for (int c = 0; c < m.number_of_columns; ++c) {
                    const int u = c % a;
                    const int slot = c / a;
                    if (u < t && bit(m, r, c) != 0) return where(r, c);
                    if (u == t && bit(m, r, c) != (o == 3 || o == slot ? 1 : 0)) return where(r, c);
                }
            }
            return "";
        case StageRelation::expansion: {
            const BitMatrix& A = matrix(C, s.from[0]);
            for (int r = 0; r < m.number_of_rows; ++r) {
                const int g = r / 4;
                const int o = r % 4;  // the pair (first, second) of offset first + 2 * second
                for (int c = 0; c < m.number_of_columns; ++c) {
                    const int j = c % a;
                    const int want =
                        ((o & 1) & bit(A, 2 * g, j)) ^ ((o >> 1) & bit(A, 2 * g + 1, j));
                    if (bit(m, r, c) != want) return where(r, c);
                }
            }
            return "";
        }
        case StageRelation::stacked: {
            const BitMatrix& top = matrix(C, s.from[0]);
            const BitMatrix& bottom = matrix(C, s.from[1]);
            if (top.number_of_rows + bottom.number_of_rows != m.number_of_rows) return "rows";
            for (int r = 0; r < m.number_of_rows; ++r) {
                for (int c = 0; c < m.number_of_columns; ++c) {
                    const int want = r < top.number_of_rows
                                         ? bit(top, r, c)
                                         : bit(bottom, r - top.number_of_rows, c);
                    if (bit(m, r, c) != want) return where(r, c);
                }
            }
            return "";
        }
        case StageRelation::sum: {
            const BitMatrix& x = matrix(C, s.from[0]);
            const BitMatrix& y = matrix(C, s.from[1]);
            for (int r = 0; r < m.number_of_rows; ++r) {
                for (int c = 0; c < m.number_of_columns; ++c) {
                    if (bit(m, r, c) != (bit(x, r, c) ^ bit(y, r, c))) return where(r, c);
                }
            }
            return "";
        }
        case StageRelation::jumbled_row_groups: {
            const BitMatrix& T = matrix(C, s.from[0]);
            const BitMatrix& J = matrix(C, s.from[1]);
            for (int r = 0; r < m.number_of_rows; ++r) {
                const int from_row = 4 * word_of_row(J, r / 4) + r % 4;
                for (int c = 0; c < m.number_of_columns; ++c) {
                    if (bit(m, r, c) != bit(T, from_row, c)) return where(r, c);
                }
            }
            return "";
        }
    }
    return "unknown relation";
}

TEST(key_generation_stages_test, thirteen_key_matrices_each_from_earlier_ones) {
    std::vector<std::string_view> keys;
    for (const KeySetMatrix& m : key_set_matrices()) {
        if (m.role == MatrixRole::key) keys.push_back(m.name);
    }
    std::vector<std::string_view> built;
    for (const KeyGenerationStage& s : key_generation_stages()) {
        EXPECT_EQ(key_generation_stage(s.name), &s);
        for (const std::string_view from : s.from) {
            if (from.empty()) continue;
            EXPECT_NE(std::find(built.begin(), built.end(), from), built.end())
                << s.name << " is made from " << from << ", which is not made before it";
            EXPECT_NE(s.relation.find(from), std::string_view::npos) << s.relation;
        }
        EXPECT_EQ(s.relation.rfind(std::string(s.name) + " = ", 0), 0u) << s.relation;
        built.push_back(s.name);
    }
    const std::vector<std::string_view> order = {"key_Jumble",
                                                 "replacement_rows",
                                                 "key_M",
                                                 "key_M_inverse",
                                                 "key_I",
                                                 "B",
                                                 "A",
                                                 "A_inverse",
                                                 "A_expanded",
                                                 "key_T_with_noise",
                                                 "key_T_replaced",
                                                 "key_T_to_be_jumbled",
                                                 "public_key_K"};
    EXPECT_EQ(built, order);
    EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()),
              std::set<std::string_view>(built.begin(), built.end()));
    EXPECT_EQ(key_generation_stage("encrypted_text"), nullptr);
}

// The lines a class reads, word for word.
TEST(key_generation_stages_test, relation_lines_in_the_systems_terms) {
    EXPECT_EQ(key_generation_stage("key_T_replaced")->relation,
              "key_T_replaced = replacement_rows \u2295 key_T_with_noise");
    EXPECT_EQ(key_generation_stage("key_T_to_be_jumbled")->relation,
              "key_T_to_be_jumbled = key_T_replaced \u00b7 key_M");
    EXPECT_EQ(key_generation_stage("key_I")->relation, "key_I = key_M \u00b7 key_M_inverse");
    EXPECT_EQ(key_generation_stage("key_T_with_noise")->relation,
              "key_T_with_noise = B stacked over A_expanded");
    EXPECT_EQ(key_generation_stage("public_key_K")->relation,
              "public_key_K = the row groups of key_T_to_be_jumbled in the order key_Jumble "
              "gives: row group i is row group J[i]");
}

TEST(key_generation_stages_test, every_relation_holds_on_the_key_sets_own_matrices) {
    for (int groups = 1; groups <= 5; ++groups) {
        for (const std::string& phrase : {testing::phrase_of(groups), std::string("another")}) {
            SCOPED_TRACE(::testing::Message() << groups << " groups, phrase " << phrase);
            const auto C = key_set_from_phrase(groups, phrase);
            for (const KeyGenerationStage& s : key_generation_stages()) {
                EXPECT_EQ(check(*C, s), "") << s.relation;
            }
        }
    }
}

// A relation the checks let through would prove nothing: one wrong bit in a matrix made
// from others breaks its stage's relation.
TEST(key_generation_stages_test, one_wrong_bit_breaks_the_relation) {
    const auto C = key_set_from_phrase(2, testing::phrase_of(2));
    for (const KeyGenerationStage& s : key_generation_stages()) {
        if (s.from[0].empty()) continue;
        BitMatrix& m = *(C.get()->*key_set_matrix(s.name)->member);
        m.bm[0] ^= 1;
        EXPECT_NE(check(*C, s), "") << s.name;
        m.bm[0] ^= 1;
        EXPECT_EQ(check(*C, s), "") << s.name;
    }
}

}  // namespace
}  // namespace tembris
