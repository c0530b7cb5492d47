// The attack's check of a public key's structure, and its refusal.
#include "cryptanalysis/attack_structure.h"

#include "cryptanalysis/fast_attack.h"

namespace tembris {

AttackStructure attack_structure_of(const BitMatrix& public_key_K, const std::string& name) {
    AttackStructure structure;
    structure.chain = PeelingChain::find(public_key_K);
    if (!structure.chain || !FastAttack::supports(*structure.chain)) {
        structure.chain.reset();
        structure.refusal = name + " does not have the structure the attack needs";
    }
    return structure;
}

}  // namespace tembris
