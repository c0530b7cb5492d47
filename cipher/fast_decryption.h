// Table-driven block decryption: many blocks at a time under one private key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cipher/crypto.h"

namespace tembris {

// A snapshot of one object's key_M_inverse, key_T_with_noise, A_inverse and key_Jumble
// as tables. The decoding state keeps column triple n in three adjacent bits, two
// triples to a 6-bit slot, ten slots to a 64-bit chunk, so that one peeling step reads
// one slot and looks up, for its 64 values, the two rows to remove and its share of the
// decrypted block: the two bit pairs it decodes and its two X bits through A_inverse,
// carried through the pair permutation. The decrypted block is linear in those shares,
// so it is their XOR. The tables hold the keys in force when they are built; keys
// loaded later need new tables.
class FastDecryptor {
  public:
    // True for the block lengths the tables serve: L = 24 * n bits, n = 1 ... 5.
    static bool supports(const Crypto& C);

    // Builds the tables from C's private matrices. Precondition: supports(C).
    explicit FastDecryptor(const Crypto& C);

    int block_bytes() const { return 3 * groups_; }

    // Decrypts `blocks` consecutive blocks of block_bytes() bytes from `in` into `out`,
    // byte for byte what decrypt() gives for each block. `in` may equal `out`.
    void decrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks) const;

  private:
    int groups_;
    std::vector<uint64_t> reverted_;  // [ciphertext byte][value][state chunk]: key_M_inverse
    std::vector<uint64_t> peel_;      // [step][slot value][state chunk]: rows removed
    std::vector<uint64_t> output_;    // [step][slot value][block chunk]: share of the block
};

}  // namespace tembris
