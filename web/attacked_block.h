// The worked block encrypted with the attacked public key, as the attack's section and its
// steps both start from it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bitmatrix/bitmatrix.h"
#include "cipher/crypto.h"
#include "pictures/worked_block.h"

namespace tembris {

// The block of `hex` (the report's default block when empty) of L bits, or nothing, the
// refusal left for the page.
std::optional<std::vector<uint8_t>> page_block_of(int16_t L, const char* hex);

struct AttackedBlock {
    Crypto* key = nullptr;  // the attacked key: the key set's own, or a public key's file
    std::vector<uint8_t> block;
    // The key set's worked block, when the attacked key is the key set's own.
    std::unique_ptr<WorkedBlock> worked;
    const BitMatrix* encrypted_text = nullptr;  // the block encrypted with key->public_key_K
};

// The block of `hex` (the report's default block when empty) encrypted with the attacked
// public key, or nothing, the refusal left for the page.
std::optional<AttackedBlock> attacked_block(const char* hex);

}  // namespace tembris
