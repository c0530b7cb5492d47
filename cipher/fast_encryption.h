// Table-driven block encryption: many blocks at a time under one public key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cipher/crypto.h"

namespace tembris {

// A snapshot of one object's public_key_K as tables: for every plaintext byte (four bit
// pairs, so four row groups) and each of its 256 values, the XOR of the four rows of K
// that the pairs select. A block is then one lookup and one XOR per byte. The tables
// hold the key in force when they are built; a key loaded later needs new tables.
class FastEncryptor {
  public:
    // True for the block lengths the tables serve: L = 24 * n bits, n = 1 ... 5.
    static bool supports(const Crypto& C);

    // Builds the tables from C.public_key_K. Precondition: supports(C).
    explicit FastEncryptor(const Crypto& C);

    int block_bytes() const { return 3 * groups_; }

    // Encrypts `blocks` consecutive blocks of block_bytes() bytes from `in` into `out`,
    // byte for byte what encrypt() gives for each block. `in` may equal `out`.
    void encrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks) const;

  private:
    int groups_;
    std::vector<uint64_t> table_;  // [byte][value][chunk]
};

}  // namespace tembris
