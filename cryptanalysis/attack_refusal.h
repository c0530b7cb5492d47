// The attack's refusal of a public key, in the words every front end gives after the key's
// name.
#pragma once

#include <string_view>

namespace tembris {

// The key's rows have no chain of row groups the attack can peel along, or a block length
// the attack's tables do not serve.
constexpr std::string_view attack_structure_refusal =
    "does not have the structure the attack needs";

}  // namespace tembris
