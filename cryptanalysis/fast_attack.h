// Table-driven attack: many blocks at a time from a public key's chain, at decryption's
// speed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "cipher/group_count.h"
#include "cryptanalysis/fast_attack_tables.h"
#include "cryptanalysis/peeling_chain.h"
#include "engine/kernel_choice.h"
#include "engine/sliced_table_on_demand.h"

namespace tembris {

// The chain's coordinates as tables (attack_layout.h). A block is one lookup per
// ciphertext byte into its coordinates, then one lookup per four peeling steps that
// removes their differences and adds their plaintext pairs: with the chain's basis the
// two coordinates a step reads are its plaintext pair itself.
class FastAttack {
  public:
    // True for the chains the tables serve: L = 24 * n bits, n = 1 ... 5.
    static bool supports(const PeelingChain& chain);

    // Builds the tables for the fastest kernel of this machine. Precondition:
    // supports(chain).
    explicit FastAttack(const PeelingChain& chain);

    // The same for a chosen kernel, one of available_kernels().
    FastAttack(const PeelingChain& chain, Kernel kernel);

    int block_bytes() const { return block_bytes_of(tables_.groups); }
    Kernel kernel() const { return kernel_; }

    // Recovers `blocks` consecutive blocks of block_bytes() bytes from `in` into `out`,
    // byte for byte what the chain's recover_block gives for each. `in` may equal `out`.
    void attack_blocks(const uint8_t* in, uint8_t* out, size_t blocks) const;

  private:
    AttackTables tables_;
    // The AVX-512 kernel's, built when a whole run first comes; null for the others.
    std::shared_ptr<const SlicedTableOnDemand> sliced_;
    Kernel kernel_;
};

}  // namespace tembris
