// The key set of a group count and key phrase: the same two always give the same keys.
#pragma once

#include <memory>
#include <string>

#include "cipher/crypto.h"

namespace tembris {

// Starts the key-phrase source with `phrase` (up to its first zero byte) and generates
// every key of C from it. An empty phrase ends the process at the first draw.
void generate_from_phrase(Crypto& C, const char* phrase);

// A new key set of 24 * groups bits (groups 1 to 5) generated from `phrase`, or null, with
// nothing drawn, when the phrase is empty up to its first zero byte, where the key-phrase
// source stops reading: phrase_refusal_text(PhraseRefusal::empty) says why. The keys are
// drawn from the key-phrase source, which runs on the process's one library generator:
// this is not reentrant, and no two threads may make key sets at once.
std::unique_ptr<Crypto> key_set_from_phrase(int groups, const std::string& phrase);

// A program that makes many key sets in one process (the fuzz harnesses) may hand them
// out faster than generating each anew, for a count and phrase give the same matrices
// every time. Every key set from a phrase goes through the generation installed here;
// null, the default, is generate_from_phrase_anew.
using PhraseKeyGeneration = void (*)(Crypto& C, const char* phrase);
void set_phrase_key_generation(PhraseKeyGeneration generation);

// The generation itself, for a replacement to call on a count and phrase it lacks.
void generate_from_phrase_anew(Crypto& C, const char* phrase);

}  // namespace tembris
