// The page's call for the attack as the report shows it: the staircase view of the
// attacked public key, and the worked block recovered from it step by step.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "blockio/byte_packing.h"
#include "pictures/attack_section.h"
#include "pictures/worked_block.h"
#include "web/page_session.h"

using namespace tembris;

extern "C" {

// The attack section for the block of `hex` (the report's default block when empty).
// Attacking the key set's own public key, the section names each group's origin and
// leaves the pictures of public_key_K and encrypted_text to the worked block above.
EMSCRIPTEN_KEEPALIVE int tembris_attack_section(const char* hex) {
    PageSession& session = page_session();
    if (!session.chain) {
        return page_failure("no public key to attack yet");
    }
    const int16_t L = session.chain->length();
    const std::optional<std::vector<uint8_t>> hex_block = worked_block_of(L, hex);
    if (!hex_block) {
        return page_failure("the block needs " + block_hex_needs(L));
    }
    const std::vector<uint8_t>& block = *hex_block;
    AttackSectionInput in;
    in.chain = &*session.chain;
    in.block = block;
    if (session.attacked == session.keys.get()) {
        Crypto& C = *session.keys;
        const WorkedBlock worked(C, block);
        in.public_key_K = C.public_key_K;
        in.encrypted_text = worked.vector("encrypted_text");
        in.key_set = &C;
        return page_success(attack_section(in));
    }
    // A public key alone: the block is encrypted with it here.
    Crypto& C = *session.attacked_file;
    BitMatrix given(1, L);
    bytes_to_vector(block.data(), block.size(), given);
    C.set_plain_text(given);
    C.encrypt();
    in.public_key_K = C.public_key_K;
    in.encrypted_text = C.encrypted_text;
    return page_success(attack_section(in));
}

}  // extern "C"
