// What the attack sees: the public key's differences in the attack's coordinates, and one
// block recovered step by step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bitmatrix/bitmatrix.h"
#include "cryptanalysis/peeling_chain.h"

namespace tembris {

// attack_view_of_public_key_K: 3L/2 x L. Rows 3s, 3s + 1, 3s + 2 hold d(i, 1), d(i, 2),
// d(i, 3) of the group peeled s-th, in the attack's coordinates; columns 2s and 2s + 1
// are the coordinates that group is read from. Every bit of rows 3s ... 3s + 2 lies in
// column 2s or later: a staircase.
std::unique_ptr<BitMatrix> attack_view(const PeelingChain& chain);

// One step of the recovery: the group peeled s-th reads its two coordinates.
struct AttackStep {
    int16_t step = 0;          // s
    int16_t group = 0;         // i, the plaintext pair it gives
    int16_t bits[2] = {0, 0};  // coordinates 2s and 2s + 1 as read
    int16_t offset = 0;        // bits[0] + 2 * bits[1], the row of the group selected
    // The coordinates as the step reads them, after the removals of the steps before it
    // (1 x L); the step reads its bits 2s and 2s + 1.
    std::unique_ptr<BitMatrix> before;
};

struct AttackTrace {
    std::unique_ptr<BitMatrix> coordinates;  // 1 x L: (ciphertext XOR base) in coordinates
    std::vector<AttackStep> steps;           // in peeling order
    std::unique_ptr<BitMatrix> recovered;    // 1 x L: recovered_plain_text
};

// The recovery of a 1 x L ciphertext in the attack's coordinates: each step reads two
// coordinates, which are its pair, and XORs its difference's coordinates out of the later
// ones.
AttackTrace trace_attack(const PeelingChain& chain, const BitMatrix& encrypted_text);

}  // namespace tembris
