// The library generator and the 16-bit absolute value.
#include "random/library_generator.h"

#include <ctime>

namespace tembris {

namespace {
uint32_t generator_state = 1;  // 1 at process start
}

void srand(uint16_t seed) { generator_state = seed; }

int16_t rand() {
    generator_state = generator_state * 22695477u + 1u;
    return static_cast<int16_t>((generator_state >> 16) & 0x7FFFu);
}

void randomize() { srand(static_cast<uint16_t>(std::time(nullptr))); }

}  // namespace tembris
