// tembris.KeySet: one key set, from a group count and phrase or from a key file, with its
// matrices, key files, block operations and worked block.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/crypto.h"
#include "engine/fast_decryption.h"
#include "engine/fast_encryption.h"

namespace tembris {

class KeySet {
  public:
    // Where the keys came from: what they can do follows from it.
    enum class Origin { phrase, public_key_file, private_key_file };

    // `phrase`: the phrase bytes it was made from, for a key set from a phrase.
    KeySet(std::unique_ptr<Crypto> C, Origin origin, std::string phrase = {});

    // Key generation runs on the one library generator, which is not reentrant: it runs
    // under the GIL, never beside another.
    static std::unique_ptr<KeySet> from_phrase(const pybind11::handle& groups,
                                               const pybind11::handle& phrase);
    // The key set a key file's bytes hold, or ModuleError with the reason, naming the data
    // by `name`.
    static std::unique_ptr<KeySet> from_key_file(const pybind11::handle& data, Origin origin,
                                                 const std::string& name);

    int groups() const;
    int block_bits() const { return C_->unpadded_length; }
    int block_bytes() const { return C_->unpadded_length / 8; }
    bool can_decrypt() const { return origin_ != Origin::public_key_file; }
    Origin origin() const { return origin_; }

    // The key matrices it holds, in the order key generation builds them.
    const std::vector<std::string>& names() const { return names_; }
    // ks[name]; KeyError naming the matrices it holds for any other name.
    pybind11::object matrix(const std::string& name) const;

    // The phrase it was made from, as bytes (None for a key set from a key file).
    pybind11::object phrase() const;
    // Row group i of public_key_K is row group jumble()[i] of key_T_to_be_jumbled;
    // KeyError as for ks["key_Jumble"] when it does not hold that matrix.
    pybind11::tuple jumble() const;
    // The picture `tembris show --format svg NAME` draws; KeyError as for ks[name].
    std::string picture(const std::string& name) const;
    // Every matrix it holds drawn small enough for a notebook's width, as HTML.
    std::string html() const;

    pybind11::bytes public_key_file() const;
    pybind11::bytes private_key_file() const;

    pybind11::bytes encrypt(const pybind11::handle& data, bool framed,
                            const pybind11::handle& jobs);
    pybind11::bytes decrypt(const pybind11::handle& data, bool framed, const pybind11::handle& jobs,
                            const std::string& name);

    // N blocks x block_bits() of 0 and 1 through the raw encryption or decryption.
    pybind11::array_t<uint8_t> encrypt_blocks(const pybind11::handle& blocks);
    pybind11::array_t<uint8_t> decrypt_blocks(const pybind11::handle& blocks);

    // The block (block_bytes() bytes, or the report's default) through encrypt and decrypt.
    pybind11::object trace(const pybind11::handle& block);

    std::string repr() const;

  private:
    void require_private_key() const;
    void require_matrix(const std::string& name) const;
    const FastEncryptor& encryptor();
    const FastDecryptor& decryptor();

    std::unique_ptr<Crypto> C_;
    Origin origin_;
    std::string phrase_;
    std::vector<std::string> names_;
    // Built on first use, under the GIL; only read while blocks are transformed.
    std::shared_ptr<const FastEncryptor> encryptor_;
    std::shared_ptr<const FastDecryptor> decryptor_;
};

// Adds KeySet and the trace's record types to the module.
void add_key_set(pybind11::module_& module);

}  // namespace tembris
