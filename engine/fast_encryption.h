// Table-driven block encryption: many blocks at a time under one public key.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cipher/crypto.h"
#include "cipher/group_count.h"
#include "engine/aligned_table.h"
#include "engine/kernel_choice.h"

namespace tembris {

// A snapshot of one object's public_key_K as tables: for every plaintext byte (four bit
// pairs, so four row groups) and each of its 256 values, the XOR of the four rows of K
// that the pairs select. A block is then one lookup and one XOR per byte. The tables
// hold the key in force when they are built; a key loaded later needs new tables.
class FastEncryptor {
  public:
    // True for the block lengths the tables serve: L = 24 * n bits, n = 1 ... 5.
    static bool supports(const Crypto& C);

    // Builds the tables from C.public_key_K for the kernel that runs_with(chosen_kernel()).
    // Precondition: supports(C).
    explicit FastEncryptor(const Crypto& C);

    // The same with kernels up to `widest`, one of available_kernels(). Precondition:
    // supports(C).
    FastEncryptor(const Crypto& C, Kernel widest);

    // The kernel that encrypts blocks of `groups` groups when kernels up to `widest` may:
    // the AVX2 kernel serves 120-bit blocks alone, where the byte tables outgrow the L1
    // data cache, and needs BMI2 as well; elsewhere the SSE2 kernel runs in its place.
    // The AVX-512 kernel serves every block length.
    static Kernel runs_with(Kernel widest, int groups);

    int block_bytes() const { return block_bytes_of(groups_); }
    Kernel kernel() const { return kernel_; }  // the kernel that runs

    // Encrypts `blocks` consecutive blocks of block_bytes() bytes from `in` into `out`,
    // byte for byte what encrypt() gives for each block. `in` may equal `out`.
    void encrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks) const;

  private:
    int groups_;
    Kernel kernel_;
    AlignedTable
        table_;  // [byte][value][chunk], split_layout (AVX2), gfni_encryption_layout (AVX-512)
};

}  // namespace tembris
