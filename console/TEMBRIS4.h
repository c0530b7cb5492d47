// The program's dialogue: the banner, the dialogue cycles and the menu.
#pragma once

#include <cstdint>

namespace tembris {

// One dialogue cycle: group count, key phrase, key generation, then the menu.
// Returns 1 when the user chose R (another cycle) and 0 when the user chose X
// or the input ended at the menu.
int16_t old_main();

// The body of the program: the banner, cycles until one returns 0, then "\ndone".
// Returns the exit status of a normal end, 0.
int tembris_main();

}  // namespace tembris
