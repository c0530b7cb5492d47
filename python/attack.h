// tembris.attack and tembris.Attack: a public key's chain of row groups, its staircase, and
// ciphertext decrypted with it alone.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cipher/crypto.h"
#include "cryptanalysis/fast_attack.h"
#include "cryptanalysis/peeling_chain.h"

namespace tembris {

class Attack {
  public:
    // The attack on a public-key file's contents, or ModuleError with the command line's
    // reason, naming the data by `name`.
    static std::unique_ptr<Attack> of_public_key_file(const pybind11::handle& data,
                                                      const std::string& name);

    int groups() const;
    int block_bytes() const { return C_->unpadded_length / 8; }
    // attack_view_of_public_key_K.
    pybind11::object view() const;
    // The row groups in the order they peel.
    pybind11::list order() const;
    pybind11::bytes decrypt(const pybind11::handle& data, bool framed, const pybind11::handle& jobs,
                            const std::string& name);
    // N ciphertext blocks x block bits of 0 and 1 recovered block by block.
    pybind11::array_t<uint8_t> decrypt_blocks(const pybind11::handle& blocks);
    pybind11::object trace(const pybind11::handle& ciphertext_block) const;
    // The staircase, as `tembris show --format svg attack_view_of_public_key_K` draws it.
    std::string view_svg() const;

  private:
    Attack(std::unique_ptr<Crypto> C, PeelingChain chain);
    const FastAttack& tables();

    std::unique_ptr<Crypto> C_;
    PeelingChain chain_;
    // Built on first use, under the GIL; only read while blocks are recovered.
    std::unique_ptr<const FastAttack> tables_;
};

// Adds attack() and Attack to the module.
void add_attack(pybind11::module_& module);

}  // namespace tembris
