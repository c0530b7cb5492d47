// Block transfer: one block of L/8 bytes between a byte file and the object's vectors.
#pragma once

#include <cstdint>
#include <cstdio>

#include "cipher/crypto.h"

namespace tembris {

// Reads one block into unpadded_plain_text (encrypted_text): L/8 when it was whole, 0
// when the file ended inside it (the missing bytes zero), -1 when it ended before it.
int16_t read_block_of_plain_text(Crypto& C, std::FILE* input);
int16_t read_block_of_encrypted_text(Crypto& C, std::FILE* input);

// Writes exactly L/8 bytes of decrypted_text (encrypted_text); a failed byte write
// leaves the stream's error indicator set for the caller to see.
void write_block_of_decrypted_text(const Crypto& C, std::FILE* output);
void write_block_of_encrypted_text(const Crypto& C, std::FILE* output);

}  // namespace tembris
