// A public-key file chosen in the page, read into a key set of its own group count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "cipher/crypto.h"

namespace tembris {

struct LoadedPublicKey {
    std::unique_ptr<Crypto> keys;  // only public_key_K is set; null when refused
    std::string error;             // "NAME is not a public-key file: why"
};

// The public key of the file `name` with these bytes, as `tembris -k` takes it: one
// record of a key of 1 to 5 groups, whole, and nothing after it.
LoadedPublicKey load_public_key(const std::string& name, const uint8_t* bytes, size_t count);

}  // namespace tembris
