// The block lengths a key set can have: 1 to 5 groups of 24 bits, and how texts name them.
#pragma once

#include <cstdint>
#include <string>

namespace tembris {

class Crypto;

constexpr int16_t bits_per_group = 24;
constexpr int16_t bytes_per_group = bits_per_group / 8;
constexpr int16_t fewest_groups = 1;
constexpr int16_t most_groups = 5;

constexpr bool is_group_count(int groups) {
    return groups >= fewest_groups && groups <= most_groups;
}

// L = 24 * groups bits; for these lengths the padded length P equals L.
constexpr int16_t block_length_of(int groups) {
    return static_cast<int16_t>(bits_per_group * groups);
}

// L / 8 = 3 * groups bytes.
constexpr int block_bytes_of(int groups) { return bytes_per_group * groups; }

// The group count of a block of L bits, or 0 when L is no whole group count.
constexpr int groups_of_block_length(int L) {
    return L % bits_per_group == 0 && is_group_count(L / bits_per_group) ? L / bits_per_group : 0;
}

// The group count of C's blocks (groups_of_block_length of its L), or 0. Not inline, so
// that the kernels may include this header without the object's definition.
int groups_of(const Crypto& C);

// The table-driven kernels hold a block in at most two 64-bit chunks, and the widest
// encryption kernel reads at most 15 bytes of it: more groups need wider kernels first.
static_assert(block_length_of(most_groups) <= 2 * 64, "a block is at most two 64-bit chunks");
static_assert(block_bytes_of(most_groups) <= 15, "a block is at most 15 bytes");

// The group count whose public_key_K (2L x L) a record header describes, or 0 when the
// four header words describe no key of 1 to 5 groups.
constexpr int groups_of_public_key_header(int rows, int columns, int row_width, int size) {
    const int groups = groups_of_block_length(columns);
    const bool whole = groups != 0 && rows == 2 * columns && row_width == (columns + 15) / 16 &&
                       size == rows * row_width;
    return whole ? groups : 0;
}

// "1 to 5": the group counts as every front end's text gives them.
std::string group_count_range();

// "1 group", "2 groups".
std::string groups_text(int groups);

// "the group count is 1 to 5, not 7", for a count given as `given`.
std::string group_count_refusal(const std::string& given);

}  // namespace tembris
