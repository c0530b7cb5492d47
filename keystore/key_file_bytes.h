// Key files read from bytes: the key set a public-key or private-key file holds, or the
// reason it is refused, in the words every front end gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "cipher/crypto.h"
#include "keystore/key_files.h"

namespace tembris {

// Why a key file holds no key set, in the order the checks are made: the first that
// applies is the one given.
enum class KeyFileRefusal {
    none,             // the file is a whole key
    too_large,        // more than key_file_read_limit bytes: "NAME is too large to be a key file"
    too_short,        // fewer bytes than one record header
    no_key_size,      // the first header is that of no key of 1 to 5 groups
    public_key_only,  // a private-key file that ends after its public key
    header_does_not_fit,  // a later record's header is not that of the key's size
    ends_inside_key,      // the file ends inside a record's data words
    cannot_be_read,       // the bytes could not be read
    not_a_permutation,    // the private key's key_Jumble is no permutation of its row groups
    private_key_file,     // a whole private-key file where a public-key file is expected
    bytes_after_keys,     // bytes follow the last record
    no_invertible_A,      // the private key's code rows are no expansion of an invertible A
};

// The reason's text as it follows the file's name: "it ends inside a key".
const std::string& key_file_reason(KeyFileRefusal refusal);

// The reason's code as a word that stays when the texts change: "ends_inside_key".
const char* key_file_refusal_code(KeyFileRefusal refusal);

// The whole refusal: "NAME is not a public-key file: it ends inside a key" (or "a
// private-key file"), naming the file as the caller names it; "NAME is too large to be a
// key file" for too_large.
std::string key_file_refusal_text(const std::string& name, KeyFileKind kind,
                                  KeyFileRefusal refusal);

// Far above the largest private-key file (five groups: 9752 bytes); a caller reading a
// file need read no more than one byte past it.
constexpr size_t key_file_read_limit = size_t{1} << 20;

// A key set read from a key file's bytes: the matrices key_file_fills names, from a
// private-key file enough to decrypt.
struct KeySetReading {
    std::unique_ptr<Crypto> key_set;  // null when refused
    KeyFileRefusal refusal = KeyFileRefusal::none;
    std::string text;  // key_file_refusal_text for `name`; empty when read
    bool ok() const { return refusal == KeyFileRefusal::none; }
};

// Whether a key set read from a key file of that kind holds `member`: from a public-key file
// public_key_K alone; from a private-key file the four matrices it stores and A,
// A_expanded and A_inverse recovered from them. The other matrices stay as a new key set
// has them.
bool key_file_fills(KeyFileKind kind, BitMatrix* Crypto::*member);

// The key set of the size the file's first header describes, from all of `bytes` and
// nothing after its keys; never ends the process and writes nothing.
KeySetReading key_set_from_key_file(std::span<const uint8_t> bytes, KeyFileKind kind,
                                    const std::string& name);

}  // namespace tembris
