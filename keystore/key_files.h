// Key files and their dialogues: the public key alone, or the private-key file.
#pragma once

#include <array>
#include <cstdio>
#include <vector>

#include "cipher/crypto.h"
#include "keystore/matrix_record.h"

namespace tembris {

// The records of one key file, checked whole before any matrix is changed.
// A public-key file has one record (public_key_K); a private-key file has four:
// public_key_K, key_M_inverse, key_T_with_noise, key_Jumble.
struct KeyFileContents {
    RecordResult result;                              // the first thing found wrong, or ok
    std::vector<std::vector<BitMatrixType>> records;  // data words of each record, in order
};

// Parsing cores: never end the process and never touch the object, so a fuzzer can
// drive them. Records are checked in the order they are read; a private key whose
// jumble words are not a permutation of 0 ... L/2 - 1 is not_a_permutation.
KeyFileContents parse_public_key(std::FILE* input, const Crypto& C);
KeyFileContents parse_private_and_public_keys(std::FILE* input, const Crypto& C);

// Writers: true when every byte reached the stream (closing is the caller's).
bool write_public_key(std::FILE* output, const Crypto& C);
bool write_private_and_public_keys(std::FILE* output, const Crypto& C);

// Readers: a header mismatch writes its text on standard output and ends the process
// with status 254. Otherwise the matrices are loaded only when the result is ok; for
// incomplete, read_failed and not_a_permutation every matrix stays as it was.
RecordCheck read_public_key(std::FILE* input, Crypto& C);
RecordCheck read_private_and_public_keys(std::FILE* input, Crypto& C);

// The dialogues: ask for a file name, open it, write or read, report on standard output.
void SAVE(Crypto& C);      // writes the public-key file
void USE(Crypto& C);       // reads a public-key file into public_key_K
void HIDE(Crypto& C);      // writes the private-key file, readable by its owner alone
void RETRIEVE(Crypto& C);  // reads a private-key file into its four matrices

}  // namespace tembris
