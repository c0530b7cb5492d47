// The key-file dialogues S, U, HIDE and RETRIEVE, and the readers whose refusals end the
// process with the dialogue's texts.
#pragma once

#include <cstdio>

#include "cipher/crypto.h"
#include "keystore/key_files.h"
#include "keystore/matrix_record.h"

namespace tembris {

// A header mismatch ends the process with status 254 after its text on standard
// output: "v n check input\n" for the first word, "check input\n" for the others.
// Any other result returns without a word written.
void refuse_mismatched_header(const RecordResult& result);

// Reads one record into X, which keeps its dimensions. A header mismatch is fatal as
// above; when the data words are not all there, X is left as it was. The result is
// ok, incomplete or read_failed.
RecordCheck read_BitMatrix(std::FILE* input, BitMatrix& X);

// The whole key files, with a header mismatch fatal as above. Otherwise the matrices are
// loaded only when the result is ok; for incomplete, read_failed and not_a_permutation
// every matrix stays as it was.
RecordCheck read_public_key(std::FILE* input, Crypto& C);
RecordCheck read_private_and_public_keys(std::FILE* input, Crypto& C);

// The dialogues: ask for a file name, open it, write or read, report on standard output.
void SAVE(Crypto& C);      // writes the public-key file
void USE(Crypto& C);       // reads a public-key file into public_key_K
void HIDE(Crypto& C);      // writes the private-key file, readable by its owner alone
void RETRIEVE(Crypto& C);  // reads a private-key file into its four matrices

}  // namespace tembris
