// The page's call for the attack as the report shows it: the staircase view of the
// attacked public key, and the worked block recovered from it step by step.
#include <emscripten/emscripten.h>

#include <optional>

#include "pictures/attack_section.h"
#include "web/attacked_block.h"
#include "web/page_session.h"

using namespace tembris;

extern "C" {

// The attack section for the block of `hex` (the report's default block when empty).
// Attacking the key set's own public key, the section names each group's origin and
// leaves the pictures of public_key_K and encrypted_text to the worked block above.
EMSCRIPTEN_KEEPALIVE int tembris_attack_section(const char* hex) {
    const std::optional<AttackedBlock> run = attacked_block(hex);
    if (!run) {
        return 1;
    }
    AttackSectionInput in;
    in.chain = &*page_session().chain;
    in.block = run->block;
    in.public_key_K = run->key->public_key_K;
    in.encrypted_text = run->encrypted_text;
    if (run->worked) {
        in.key_set = run->key;
    }
    return page_success(attack_section(in));
}

}  // extern "C"
