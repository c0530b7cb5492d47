// Where the file commands get the block tables of the keys in force, and their buffer size.
#pragma once

#include <cstddef>
#include <memory>

#include "blockio/block_pump.h"
#include "cipher/crypto.h"
#include "engine/fast_decryption.h"
#include "engine/fast_encryption.h"

namespace tembris {

// Built afresh for every command by default. A program that runs many commands over the
// same few keys (the fuzz harnesses) puts its own supply in place before the first one.
struct EngineSupply {
    std::shared_ptr<const FastEncryptor> (*encryptor)(const Crypto& C);
    std::shared_ptr<const FastDecryptor> (*decryptor)(const Crypto& C);
    // The buffer size of the dialogue's E and D.
    size_t dialogue_buffer_bytes;
};

EngineSupply& engine_supply();

// The default supply's builders: new tables from C's keys for this machine's fastest
// kernel. Precondition: FastEncryptor::supports(C) (FastDecryptor::supports(C)).
std::shared_ptr<const FastEncryptor> build_encryptor(const Crypto& C);
std::shared_ptr<const FastDecryptor> build_decryptor(const Crypto& C);

}  // namespace tembris
