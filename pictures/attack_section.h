// The attack as pictures: the staircase view of a public key, and the section (or the
// whole page) that recovers one block from the public key alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmatrix/bitmatrix.h"
#include "cipher/crypto.h"
#include "cryptanalysis/peeling_chain.h"

namespace tembris {

// The picture of attack_view_of_public_key_K (data-matrix="attack_view_of_public_key_K").
std::string attack_view_svg_document(const PeelingChain& chain);

// What the attack section shows.
struct AttackSectionInput {
    const PeelingChain* chain = nullptr;  // null: the key has no chain, and says so
    const BitMatrix* public_key_K = nullptr;
    const BitMatrix* encrypted_text = nullptr;  // the worked block encrypted with it
    std::vector<uint8_t> block;                 // the worked block
    // The key set, when it is known: the section names each group's true origin from
    // key_Jumble, and leaves out the pictures of public_key_K and encrypted_text that
    // the rest of the page already shows.
    const Crypto* key_set = nullptr;
};

// The section, from <h2 id="attack"> on.
std::string attack_section(const AttackSectionInput& input);

// A whole self-contained page (inline SVG, no script, nothing loaded) from a public key
// alone: the block is encrypted with public_key_K and recovered along the chain.
std::string attack_page(const BitMatrix& public_key_K, const PeelingChain& chain,
                        const std::vector<uint8_t>& block);

}  // namespace tembris
