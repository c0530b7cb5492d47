// The block lengths a key set can have: 1 to 5 groups of 24 bits.
#pragma once

#include <cstdint>

namespace tembris {

constexpr int16_t bits_per_group = 24;
constexpr int16_t fewest_groups = 1;
constexpr int16_t most_groups = 5;

constexpr bool is_group_count(int groups) {
    return groups >= fewest_groups && groups <= most_groups;
}

// L = 24 * groups bits; for these lengths the padded length P equals L.
constexpr int16_t block_length_of(int groups) {
    return static_cast<int16_t>(bits_per_group * groups);
}

// The group count whose public_key_K (2L x L) a record header describes, or 0 when the
// four header words describe no key of 1 to 5 groups.
constexpr int groups_of_public_key_header(int rows, int columns, int row_width, int size) {
    const int groups = columns / bits_per_group;
    const bool whole = columns % bits_per_group == 0 && is_group_count(groups) &&
                       rows == 2 * columns && row_width == (columns + 15) / 16 &&
                       size == rows * row_width;
    return whole ? groups : 0;
}

}  // namespace tembris
