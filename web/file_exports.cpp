// The page's calls for files: framed encryption and decryption with the key set, and the
// attack's, which needs only a public key.
#include <emscripten/emscripten.h>

#include <string>
#include <utility>

#include "blockio/table_operations.h"
#include "cipher/group_count.h"
#include "cryptanalysis/attack_structure.h"
#include "cryptanalysis/table_attack.h"
#include "engine/fast_decryption.h"
#include "engine/fast_encryption.h"
#include "keystore/key_file_bytes.h"
#include "web/framed_files.h"
#include "web/page_session.h"

using namespace tembris;

namespace {

std::string as_text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

extern "C" {

// The framed file of `count` bytes under the key set's public key.
EMSCRIPTEN_KEEPALIVE int tembris_encrypt(const uint8_t* bytes, size_t count) {
    if (!page_has_keys()) {
        return page_failure("no key set yet");
    }
    const FastEncryptor engine(*page_session().keys);
    return page_success(as_text(framed_encryption(engine, bytes, count)));
}

// The plaintext of the framed file `name` under the key set's private key.
EMSCRIPTEN_KEEPALIVE int tembris_decrypt(const char* name, const uint8_t* bytes, size_t count) {
    if (!page_has_keys()) {
        return page_failure("no key set yet");
    }
    const Crypto& C = *page_session().keys;
    const FastDecryptor engine(C);
    // The page's key set is always a phrase's.
    const FramedDecryption result =
        framed_decryption(name, bytes, count, TableDecryption(engine), FramedKey::key_set);
    if (!result.ok()) {
        return page_failure(result.error);
    }
    return page_success(as_text(result.plain));
}

// The public key the attack works on: the key set's when `name` is empty, or the
// public-key file `name` of those bytes (an empty file is refused as too short). The answer is its
// group count, in digits.
EMSCRIPTEN_KEEPALIVE int tembris_attack_key(const char* name, const uint8_t* bytes, size_t count) {
    PageSession& session = page_session();
    session.attacked = nullptr;
    session.chain.reset();
    session.attack.reset();
    session.attacked_file.reset();
    std::string key_name = name;
    if (key_name.empty()) {
        if (!page_has_keys()) {
            return page_failure("no key set yet");
        }
        session.attacked = session.keys.get();
        key_name = "the key set's public key";
    } else {
        KeySetReading reading =
            key_set_from_key_file(std::span(bytes, count), KeyFileKind::public_key, name);
        if (!reading.ok()) {
            return page_failure(reading.text);
        }
        session.attacked_file = std::move(reading.key_set);
        session.attacked = session.attacked_file.get();
    }
    AttackStructure structure = attack_structure_of(*session.attacked->public_key_K, key_name);
    if (!structure.ok()) {
        return page_failure(structure.refusal);
    }
    session.chain = std::move(structure.chain);
    session.attack = std::make_unique<FastAttack>(*session.chain);
    return page_success(std::to_string(groups_of(*session.attacked)));
}

// The plaintext of the framed file `name`, from the attacked public key alone.
EMSCRIPTEN_KEEPALIVE int tembris_attack_file(const char* name, const uint8_t* bytes, size_t count) {
    PageSession& session = page_session();
    if (!session.attack) {
        return page_failure("no public key to attack yet");
    }
    const FramedDecryption result =
        framed_decryption(name, bytes, count, TableAttack(*session.attack), FramedKey::public_key);
    if (!result.ok()) {
        return page_failure(result.error);
    }
    return page_success(as_text(result.plain));
}

}  // extern "C"
