// The stages of key generation: the key set's thirteen key matrices in the order key
// generation builds them, each with how it is made from the earlier ones.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tembris {

// How a stage's matrix comes from the matrices it names (`from`, in this order).
enum class StageRelation {
    drawn_permutation,   // drawn: the words of its rows are a permutation of 0 ... rows - 1
    cancelling_rows,     // drawn: the four rows of a row group equal, the groups XOR to zero
    drawn_invertible,    // drawn: a square invertible matrix, whose inverse a later stage holds
    inverse_of,          // from[0]'s inverse, drawn with it: their product is the identity
    product,             // from[0] · from[1]
    staircase,           // drawn: the noisy code block's fixed patterns under its noise
    expansion,           // from[0]'s rows spread into row groups by the pair mapping, tripled
    stacked,             // from[0]'s rows, then from[1]'s
    sum,                 // from[0] ⊕ from[1], word by word
    jumbled_row_groups,  // row group i is row group J[i] of from[0], J being from[1]'s words
};

struct KeyGenerationStage {
    std::string_view name;      // the matrix the stage makes, as the table of matrices names it
    std::string_view relation;  // how it is made, one line in the system's terms
    StageRelation kind;
    std::array<std::string_view, 2> from;  // the earlier matrices it reads; "" for none
};

// key_Jumble, replacement_rows, key_M, key_M_inverse, key_I, B, A, A_inverse, A_expanded,
// key_T_with_noise, key_T_replaced, key_T_to_be_jumbled, public_key_K: the order of the
// draws and of the products and transfers that follow them. The table of matrices lists
// the same thirteen keys in the order `show` prints them.
std::span<const KeyGenerationStage> key_generation_stages();

// The stage that makes the matrix of that name, or null for a matrix no stage makes.
const KeyGenerationStage* key_generation_stage(std::string_view name);

}  // namespace tembris
