// The worked block encrypted with the attacked public key.
#include "web/attacked_block.h"

#include <utility>

#include "blockio/byte_packing.h"
#include "web/page_session.h"

namespace tembris {

std::optional<std::vector<uint8_t>> page_block_of(int16_t L, const char* hex) {
    std::optional<std::vector<uint8_t>> block = worked_block_of(L, hex);
    if (!block) {
        page_failure("the block needs " + block_hex_needs(L));
    }
    return block;
}

std::optional<AttackedBlock> attacked_block(const char* hex) {
    PageSession& session = page_session();
    if (!session.chain) {
        page_failure("no public key to attack yet");
        return std::nullopt;
    }
    const int16_t L = session.chain->length();
    std::optional<std::vector<uint8_t>> block = page_block_of(L, hex);
    if (!block) {
        return std::nullopt;
    }
    AttackedBlock run;
    run.block = std::move(*block);
    if (session.attacked == session.keys.get()) {
        run.key = session.keys.get();
        run.worked = std::make_unique<WorkedBlock>(*run.key, run.block);
        run.encrypted_text = run.worked->vector("encrypted_text");
        return run;
    }
    // A public key alone: the block is encrypted with it here.
    run.key = session.attacked_file.get();
    BitMatrix given(1, L);
    bytes_to_vector(run.block.data(), run.block.size(), given);
    run.key->set_plain_text(given);
    run.key->encrypt();
    run.encrypted_text = run.key->encrypted_text;
    return run;
}

}  // namespace tembris
