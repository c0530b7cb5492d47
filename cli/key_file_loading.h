// Key sets from key files alone, with no phrase: the group count from the file's headers.
#pragma once

#include <memory>
#include <string>

#include "cipher/crypto.h"

namespace tembris {

// A key set holding the public key of a public-key file (the S format), and nothing
// else. The file must be one whole record of a 2P x L key for 1 to 5 groups, with no
// bytes after it; otherwise WorkFailure naming the file.
std::unique_ptr<Crypto> load_public_key_file(const std::string& name);

// A key set holding the four matrices of a private-key file (the HIDE format) and the
// inner matrix A and its inverse recovered from them, enough to decrypt. Refused with
// WorkFailure naming the file when it is not whole, its jumble is no permutation, or
// its code rows are not an expansion of an invertible A.
std::unique_ptr<Crypto> load_private_key_file(const std::string& name);

}  // namespace tembris
