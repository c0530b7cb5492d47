// Whether a public key has the structure the attack needs, with the refusal every front end
// gives when it has not.
#pragma once

#include <optional>
#include <string>

#include "bitmatrix/bitmatrix.h"
#include "cryptanalysis/peeling_chain.h"

namespace tembris {

// The attack's hold on a public key: its chain of row groups, or the refusal.
struct AttackStructure {
    std::optional<PeelingChain> chain;  // set when the attack can run on the key
    std::string refusal;                // "NAME does not have the structure the attack needs"
    bool ok() const { return chain.has_value(); }
};

// The key's rows must have a chain of row groups the attack can peel along, of a block
// length the attack's tables serve. `name` names the key as the front end names it.
AttackStructure attack_structure_of(const BitMatrix& public_key_K, const std::string& name);

}  // namespace tembris
