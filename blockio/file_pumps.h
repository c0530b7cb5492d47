// The dialogue's E and D: two open byte files through the block pump and the block tables.
#pragma once

#include <cstddef>
#include <cstdio>

#include "blockio/block_by_block.h"
#include "blockio/block_pump.h"
#include "cipher/crypto.h"

namespace tembris {

// Encrypts the whole of `input` into `output` with the public key in force now, block
// by block of L/8 bytes, the short final block completed with zero bytes: the same bytes
// as read_block_of_plain_text / encrypt / write_block_of_encrypted_text until the read
// returns -1, and the same working vectors afterwards (the last block's, with
// unpadded_plain_text cleared by the final read). A read error ends the input after the
// last whole block: a block cut short by it is left in unpadded_plain_text, neither
// encrypted nor written. After a failed write nothing more is written, but the input is
// still read to its end, so the vectors end the same way. Neither file is closed; the
// pump runs one job. Precondition: L is a multiple of 8.
PumpResult pump_encryption(Crypto& C, std::FILE* input, std::FILE* output,
                           size_t buffer_bytes = pump_buffer_bytes);

// The mirror of pump_encryption with the private key in force now: the bytes of
// read_block_of_encrypted_text / decrypt / write_block_of_decrypted_text, and afterwards
// the last block's vectors with encrypted_text cleared.
PumpResult pump_decryption(Crypto& C, std::FILE* input, std::FILE* output,
                           size_t buffer_bytes = pump_buffer_bytes);

}  // namespace tembris
