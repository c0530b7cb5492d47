// Table-driven block decryption: many blocks at a time under one private key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "cipher/crypto.h"
#include "cipher/group_count.h"
#include "engine/fast_decryption_tables.h"
#include "engine/kernel_choice.h"
#include "engine/sliced_table_on_demand.h"

namespace tembris {

// A snapshot of one object's key_M_inverse, key_T_with_noise, A_inverse and key_Jumble
// as tables (fast_decryption_tables.h). A block is one lookup per ciphertext byte into
// the decoding state, then one lookup per three column triples that removes their rows
// and adds their share of the decrypted block: the block is linear in those shares, so it
// is their XOR. The tables hold the keys in force when they are built; keys loaded later
// need new tables.
class FastDecryptor {
  public:
    // True for the block lengths the tables serve: L = 24 * n bits, n = 1 ... 5.
    static bool supports(const Crypto& C);

    // Builds the tables from C's private matrices, for the fastest kernel of this
    // machine. Precondition: supports(C).
    explicit FastDecryptor(const Crypto& C);

    // The same for a chosen kernel. Precondition: supports(C), and `kernel` is one of
    // available_kernels().
    FastDecryptor(const Crypto& C, Kernel kernel);

    int block_bytes() const { return block_bytes_of(tables_.groups); }
    Kernel kernel() const { return kernel_; }

    // Decrypts `blocks` consecutive blocks of block_bytes() bytes from `in` into `out`,
    // byte for byte what decrypt() gives for each block. `in` may equal `out`.
    void decrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks) const;

  private:
    DecryptionTables tables_;
    // The AVX-512 kernel's, built when a whole run first comes; null for the others.
    std::shared_ptr<const SlicedTableOnDemand> sliced_;
    Kernel kernel_;
};

}  // namespace tembris
