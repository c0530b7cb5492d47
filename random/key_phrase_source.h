// The key-phrase random source: a reproducible stream of draws from the typed phrase.
#pragma once

#include <cstdint>

#include "random/library_generator.h"

namespace tembris {

// How many bytes of a key phrase count: the rest never reaches the key set.
constexpr int16_t key_phrase_bytes_kept = 254;

// Copies at most 254 bytes of the zero-terminated phrase, hashes them into the seed of
// the library generator and puts the cursor back to the start of the phrase.
void new_randomize(const char* key_phrase);

// One draw in 0..32767: one library draw mixed with the next byte pair of the phrase.
// An empty phrase writes "\nnew_random error" to the error stream and ends with 252.
int16_t new_random();

}  // namespace tembris
