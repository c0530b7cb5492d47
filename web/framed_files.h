// Framed files in the page's memory: the bytes `tembris encrypt` writes for a plaintext,
// and the plaintext `tembris decrypt` gives back from them, checked by the trailer. Both
// run through the one block pump, on one job: the page has no threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "blockio/block_pump.h"
#include "cipher/fast_encryption.h"

namespace tembris {

// The framed file of `plain` under the public key the tables hold: header, encrypted
// body, trailer.
std::vector<uint8_t> framed_encryption(const FastEncryptor& engine, const uint8_t* plain,
                                       size_t count);

struct FramedDecryption {
    bool ok = false;
    std::vector<uint8_t> plain;  // the plaintext, exactly, when ok
    std::string error;           // one line naming the file, when not
};

// The plaintext of the framed file `name` through `decoding` (the private key's
// decryption, or the attack's recovery from a public key) of `groups` groups.
// `wrong_key` is what to say when the trailer does not check out under that key.
FramedDecryption framed_decryption(const std::string& name, const uint8_t* file, size_t count,
                                   int groups, const BlockOperation& decoding,
                                   const std::string& wrong_key);

}  // namespace tembris
