// Framed files in the page's memory: the bytes `tembris encrypt` writes for a plaintext,
// and the plaintext `tembris decrypt` gives back from them, checked by the trailer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cipher/crypto.h"

namespace tembris {

// The framed file of `plain` under C's public key: header, encrypted body, trailer.
std::vector<uint8_t> framed_encryption(const Crypto& C, const uint8_t* plain, size_t count);

// Decrypts `blocks` whole blocks from `in` into `out` (the private key's decryption, or
// the attack's recovery from a public key).
using BlockDecoding = std::function<void(const uint8_t* in, uint8_t* out, size_t blocks)>;

struct FramedDecryption {
    bool ok = false;
    std::vector<uint8_t> plain;  // the plaintext, exactly, when ok
    std::string error;           // one line naming the file, when not
};

// The plaintext of the framed file `name` for a key of `groups` groups. `wrong_key` is
// what to say when the trailer does not check out under that key.
FramedDecryption framed_decryption(const std::string& name, const uint8_t* file, size_t count,
                                   int groups, const BlockDecoding& decode,
                                   const std::string& wrong_key);

}  // namespace tembris
