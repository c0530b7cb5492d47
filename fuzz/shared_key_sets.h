// Key sets made once per group count and phrase and copied into each later run.
#pragma once

#include <cstddef>

namespace tembris::fuzz {

// The dialogue's key generation is the same work for the same count and phrase, and
// the fuzz inputs use a few phrases over and over. The harness programs are linked with
// the dialogue's calls to new_randomize and Crypto::GENERATE wrapped (see
// harnesses.cmake): the phrase is noted, and a count and phrase seen before get a copy
// of every matrix the first generation made instead of a second generation. A phrase
// whose generation ends the run (the empty one) is never kept.
size_t shared_key_sets();  // how many are kept now

}  // namespace tembris::fuzz
