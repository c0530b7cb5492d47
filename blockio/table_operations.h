// The table-driven engines as the pump's block operations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "blockio/block_pump.h"
#include "engine/fast_decryption.h"
#include "engine/fast_encryption.h"

namespace tembris {

// Encryption under the public key the tables hold; the tables are only read, so any
// number of jobs may share them.
class TableEncryption : public BlockOperation {
  public:
    explicit TableEncryption(const FastEncryptor& tables) : tables_(tables) {}
    size_t block_bytes() const override { return static_cast<size_t>(tables_.block_bytes()); }
    void transform(const uint8_t* in, uint8_t* out, size_t count) const override {
        tables_.encrypt_blocks(in, out, count);
    }

  private:
    const FastEncryptor& tables_;
};

// Decryption under the private key the tables hold.
class TableDecryption : public BlockOperation {
  public:
    explicit TableDecryption(const FastDecryptor& tables) : tables_(tables) {}
    size_t block_bytes() const override { return static_cast<size_t>(tables_.block_bytes()); }
    void transform(const uint8_t* in, uint8_t* out, size_t count) const override {
        tables_.decrypt_blocks(in, out, count);
    }

  private:
    const FastDecryptor& tables_;
};

}  // namespace tembris
