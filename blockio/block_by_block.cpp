// The block-by-block reference runs of E and D.
#include "blockio/block_by_block.h"

#include "blockio/block_transfer.h"

namespace tembris {

namespace {

template <typename Read, typename Transform, typename Write>
PumpResult run_blocks(std::FILE* input, std::FILE* output, Read read, Transform transform,
                      Write write) {
    PumpResult outcome;
    while (read(input) != -1) {
        // A block cut short by a read error is not written: the input was not all there.
        if (std::ferror(input)) {
            break;
        }
        transform();
        // Once a write has failed nothing more is written, but the input is still read
        // to its end, so the working vectors end as they always do.
        if (outcome.write_ok) {
            write(output);
            outcome.write_ok = std::ferror(output) == 0;
        }
    }
    outcome.read_ok = std::ferror(input) == 0;
    return outcome;
}

}  // namespace

PumpResult encrypt_block_by_block(Crypto& C, std::FILE* input, std::FILE* output) {
    return run_blocks(
        input, output, [&C](std::FILE* in) { return read_block_of_plain_text(C, in); },
        [&C] { C.encrypt(); }, [&C](std::FILE* out) { write_block_of_encrypted_text(C, out); });
}

PumpResult decrypt_block_by_block(Crypto& C, std::FILE* input, std::FILE* output) {
    return run_blocks(
        input, output, [&C](std::FILE* in) { return read_block_of_encrypted_text(C, in); },
        [&C] { C.decrypt(); }, [&C](std::FILE* out) { write_block_of_decrypted_text(C, out); });
}

}  // namespace tembris
