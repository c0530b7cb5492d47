// What the page holds between calls: the key set of the form, and the last answer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cipher/crypto.h"
#include "cryptanalysis/fast_attack.h"
#include "cryptanalysis/peeling_chain.h"

namespace tembris {

struct PageSession {
    std::unique_ptr<Crypto> keys;  // null until a key set is made
    // The public key the attack works on: the key set's, or one from a chosen file
    // (then `attacked_file` holds it), with its chain and tables.
    std::unique_ptr<Crypto> attacked_file;
    const Crypto* attacked = nullptr;
    std::optional<PeelingChain> chain;
    std::unique_ptr<FastAttack> attack;
    std::string answer;  // the bytes or the text of the last call
    std::string error;   // why the last call failed, one line
};

PageSession& page_session();

// Leaves the answer and returns 0, the success of every call the page makes.
int page_success(std::string answer);

// The key set, when one is made: the other calls need it.
bool page_has_keys();

// Sets the error, with the names in it shown escaped, and returns 1, the failure of every call
// the page makes.
int page_failure(std::string message);

}  // namespace tembris
