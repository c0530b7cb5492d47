// The menu's file commands E and D: ask for an input and an output file, then encrypt
// or decrypt the one into the other with the key set of C.
#pragma once

#include "cipher/crypto.h"

namespace tembris {

void encrypt_file_command(Crypto& C);
void decrypt_file_command(Crypto& C);

}  // namespace tembris
