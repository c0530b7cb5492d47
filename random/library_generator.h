// The library generator: a fixed linear congruential recurrence, carried by the
// system itself so that keys never depend on the host's C library.
#pragma once

#include <cstdint>

namespace tembris {

// A random source: no arguments, a 16-bit draw in 0..32767.
using RandomSource = int16_t (*)();

namespace detail {
inline uint32_t generator_state = 1;  // 1 at process start
}

// Inline: key generation draws tens of thousands of times per key set.
inline void srand(uint16_t seed) { detail::generator_state = seed; }  // zero-extended

// state := state * 22695477 + 1; draw = (state >> 16) & 0x7FFF
inline int16_t rand() {
    detail::generator_state = detail::generator_state * 22695477u + 1u;
    return static_cast<int16_t>((detail::generator_state >> 16) & 0x7FFFu);
}

void randomize();  // srand from the low 16 bits of the calendar time in seconds

// 16-bit absolute value: abs(-32768) stays -32768, as the key derivation expects. Free of
// branches: the phrase source's sums are negative about as often as not.
inline int16_t abs(int16_t value) {
    const auto bits = static_cast<uint16_t>(value);
    const auto negative = static_cast<uint16_t>(bits >> 15);
    const auto flip = static_cast<uint16_t>(0u - negative);
    return static_cast<int16_t>(static_cast<uint16_t>((bits ^ flip) + negative));
}

}  // namespace tembris
