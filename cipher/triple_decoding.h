// The decoding of one column triple, shared by the block decryption and its tables.
#pragma once

#include <cstdint>

namespace tembris {

// Row group n of the code block reads (1,0,0), (0,1,0), (0,0,1), (1,1,1) on triple n for
// offsets 0 to 3, all three slots flipped when the inner bit is 1: the slot that differs
// from the other two names the offset, and no differing slot names offset 3.
constexpr int16_t decoded_offset(int16_t u, int16_t v, int16_t w) {
    if (v == w && u != v) {
        return 0;
    }
    if (u == w && v != u) {
        return 1;
    }
    if (u == v && w != u) {
        return 2;
    }
    return 3;
}

// The inner bit the triple carries: its parity flipped.
constexpr int16_t decoded_inner_bit(int16_t u, int16_t v, int16_t w) {
    return static_cast<int16_t>(1 ^ u ^ v ^ w);
}

}  // namespace tembris
