// Key files: the public key alone, or the private-key file; read and written silently.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "cipher/crypto.h"
#include "keystore/matrix_record.h"

namespace tembris {

// A public-key file has one record (public_key_K); a private-key file has four:
// public_key_K, key_M_inverse, key_T_with_noise, key_Jumble.
enum class KeyFileKind { public_key, private_key };

// The records of one key file, checked whole before any matrix is changed.
struct KeyFileContents {
    RecordResult result;                              // the first thing found wrong, or ok
    std::vector<std::vector<BitMatrixType>> records;  // data words of each record, in order
};

// Parsing cores: never touch the object. Records are checked in the order they are read;
// a private key whose jumble words are not a permutation of 0 ... L/2 - 1 is
// not_a_permutation.
KeyFileContents parse_public_key(std::FILE* input, const Crypto& C);
KeyFileContents parse_private_and_public_keys(std::FILE* input, const Crypto& C);

// What reading a key file found. Reading goes record by record and stops at the first
// thing found wrong, so a stream of endless bytes is never read whole.
struct KeyFileResult {
    RecordResult record;  // ok, or the first thing found wrong and where the header differs
    int groups = 0;       // the key size the first header describes: 1 to 5, or 0 for none
    bool first_header_whole = false;       // all eight bytes of the first header were there
    bool ends_after_first_record = false;  // a private-key file that is a public-key file
    bool ok() const { return record.check == RecordCheck::ok; }
};

// Reads a key file into C, whose headers it must match. The matrices change only when
// the whole file is right; otherwise every matrix stays as it was. Never ends the process
// and writes nothing.
KeyFileResult read_key_file(std::FILE* input, KeyFileKind kind, Crypto& C);

// Reads a key file into a new key set of the size its first header describes; the key
// set is null unless the result is ok.
struct KeySetFromFile {
    KeyFileResult result;
    std::unique_ptr<Crypto> key_set;
};
KeySetFromFile read_key_set(std::FILE* input, KeyFileKind kind);

// Writers: true when every byte reached the stream (closing is the caller's).
bool write_public_key(std::FILE* output, const Crypto& C);
bool write_private_and_public_keys(std::FILE* output, const Crypto& C);

}  // namespace tembris
