// The stages of key generation and how each matrix is made from the earlier ones.
#include "cipher/key_generation_stages.h"

namespace tembris {

namespace {

using enum StageRelation;

constexpr std::array<KeyGenerationStage, 13> stages = {{
    {"key_Jumble",
     "key_Jumble = a permutation of the L/2 row groups, drawn from the key phrase: row i holds "
     "J[i]",
     drawn_permutation,
     {"", ""}},
    {"replacement_rows",
     "replacement_rows = random rows, drawn from the key phrase, the same four times in each row "
     "group, the row groups XORing to zero",
     cancelling_rows,
     {"", ""}},
    {"key_M",
     "key_M = a random invertible L \u00d7 L matrix, drawn from the key phrase",
     drawn_invertible,
     {"", ""}},
    {"key_M_inverse",
     "key_M_inverse = the inverse of key_M, drawn with it: key_M \u00b7 key_M_inverse = I",
     inverse_of,
     {"key_M", ""}},
    {"key_I", "key_I = key_M \u00b7 key_M_inverse", product, {"key_M", "key_M_inverse"}},
    {"B",
     "B = the staircase drawn from the key phrase: row group t reads (1,0,0), (0,1,0), (0,0,1), "
     "(1,1,1) on column triple t, zero on the triples before it, random noise on the ones after",
     staircase,
     {"", ""}},
    {"A",
     "A = a random invertible a \u00d7 a matrix, drawn from the key phrase",
     drawn_invertible,
     {"", ""}},
    {"A_inverse",
     "A_inverse = the inverse of A, drawn with it: A \u00b7 A_inverse = I",
     inverse_of,
     {"A", ""}},
    {"A_expanded",
     "A_expanded = A in row groups: group g holds row 2g of A at the offset of the pair (1,0), "
     "row 2g + 1 at (0,1), their XOR at (1,1), zero at (0,0), each tripled",
     expansion,
     {"A", ""}},
    {"key_T_with_noise",
     "key_T_with_noise = B stacked over A_expanded",
     stacked,
     {"B", "A_expanded"}},
    {"key_T_replaced",
     "key_T_replaced = replacement_rows \u2295 key_T_with_noise",
     sum,
     {"replacement_rows", "key_T_with_noise"}},
    {"key_T_to_be_jumbled",
     "key_T_to_be_jumbled = key_T_replaced \u00b7 key_M",
     product,
     {"key_T_replaced", "key_M"}},
    {"public_key_K",
     "public_key_K = the row groups of key_T_to_be_jumbled in the order key_Jumble gives: row "
     "group i is row group J[i]",
     jumbled_row_groups,
     {"key_T_to_be_jumbled", "key_Jumble"}},
}};

}  // namespace

std::span<const KeyGenerationStage> key_generation_stages() { return stages; }

const KeyGenerationStage* key_generation_stage(std::string_view name) {
    for (const KeyGenerationStage& s : stages) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

}  // namespace tembris
