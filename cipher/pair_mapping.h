// The pair mapping: which row of a group of four stands for which plaintext bit pair.
#pragma once

#include <cstdint>

namespace tembris {

// A pair (first bit, second bit) selects offset first + 2 * second of its row group:
// (0,0) -> 0, (1,0) -> 1, (0,1) -> 2, (1,1) -> 3. It is a constant of the system: the
// row order of A_expanded, the row encryption selects and the pair decryption writes
// back all follow it, and every key file and ciphertext depends on it.
constexpr int16_t pair_offset(int16_t first, int16_t second) {
    return static_cast<int16_t>(first + 2 * second);
}
constexpr int16_t first_bit_of_offset(int16_t offset) { return static_cast<int16_t>(offset & 1); }
constexpr int16_t second_bit_of_offset(int16_t offset) {
    return static_cast<int16_t>((offset >> 1) & 1);
}

}  // namespace tembris
