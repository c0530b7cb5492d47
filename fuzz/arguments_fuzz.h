// Arbitrary command lines run through the command line's own entry, in a scratch folder.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tembris::fuzz {

// Once per process: enters a scratch folder (fuzz/dialogue_fuzz.h), lays out its files
// and, beside them, phrase files ph1 ... ph5 and framed ciphertexts f1 ... f5 of p; key
// sets are then kept per count and phrase, so a command line that names a known pair
// costs no key generation; the prompt finds no terminal.
void prepare_arguments_runs();

// Lines of `data` are the arguments after "tembris" ('/' confined as for the dialogue).
// Runs them and returns the status. Aborts when the status is not 0, 1 or 2, when the
// run ended the process from below, left a file open, or left a temporary file behind.
// The parser is declared once and reused, each run from the defaults (CommandLine).
// A command line naming --phrase-fd is not run: its descriptor would be the fuzzer's.
int arguments_input(const uint8_t* data, size_t size);

}  // namespace tembris::fuzz
