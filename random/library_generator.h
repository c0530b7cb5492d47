// The library generator: a fixed linear congruential recurrence, carried by the
// system itself so that keys never depend on the host's C library.
#pragma once

#include <cstdint>

namespace tembris {

// A random source: no arguments, a 16-bit draw in 0..32767.
using RandomSource = int16_t (*)();

void srand(uint16_t seed);  // state := seed, zero-extended to 32 bits
int16_t rand();             // state := state * 22695477 + 1; draw = (state >> 16) & 0x7FFF
void randomize();           // srand from the low 16 bits of the calendar time in seconds

// 16-bit absolute value: abs(-32768) stays -32768, as the key derivation expects.
inline int16_t abs(int16_t value) {
    return value < 0
               ? static_cast<int16_t>(static_cast<uint16_t>(0u - static_cast<uint16_t>(value)))
               : value;
}

}  // namespace tembris
