// Two routines that exercise the cipher engine outside the dialogue, with keys drawn
// from the clock-seeded library generator rather than from a key phrase.
#pragma once

#include <cstdint>

namespace tembris {

// Throughput run: writes "\nstart", then 10000 block encryptions of the all-zero block
// and 10000 block decryptions of the ciphertext they leave. Times nothing itself.
void show(int16_t BLOCK_LENGTH);

// Writes one object's private-key file and reads a private-key file into a second
// object, printing the keys of both before and after. Ends the process with status 0.
[[noreturn]] void test_rw(int16_t BLOCK_LENGTH);

}  // namespace tembris
