// The harness programs' engine supply: one build of the block tables per key, and small
// buffers for E and D.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "blockio/engine_supply.h"
#include "cipher/crypto.h"
#include "engine/fast_decryption.h"
#include "engine/fast_encryption.h"

namespace tembris::fuzz {
namespace {

// Every E and D (and every encrypt and decrypt of the command line) builds the block
// tables of the keys in force, and a run's commands, and the next runs', use the same few
// key sets again: a key seen before gets the tables its first build made. The key is
// every word of every matrix the builder reads, so equal keys are equal tables.
using Key = std::vector<BitMatrixType>;

// The fuzzer mutates one part of a key file at a time, so an input often keeps the public
// key or the private matrices of the input it was made from: the latest keys are kept,
// the oldest given up once there are this many.
constexpr size_t most_kept = 128;

// E and D ask for a buffer of pump_buffer_bytes, made and cleared for every command:
// under the sanitizers that cost more than the rest of a run. The fuzz files are a few
// hundred bytes, so a small buffer also sends them through many refills, where the full
// one would take each in one read; the bytes written must not depend on the size.
constexpr size_t fuzz_buffer_bytes = 64;

Key key_of(const Crypto& C, std::initializer_list<const BitMatrix*> read) {
    Key key{static_cast<BitMatrixType>(C.unpadded_length)};
    for (const BitMatrix* M : read) {
        key.insert(key.end(), M->bm, M->bm + M->matrix_size);
    }
    return key;
}

// Keys made from one another share long first parts, which an ordered map compares again
// at every level: one pass over the words to hash them is cheaper.
struct KeyHash {
    size_t operator()(const Key& key) const {
        uint64_t hash = 0xcbf29ce484222325u;
        for (const BitMatrixType word : key) {
            hash = (hash ^ word) * 0x100000001b3u;
        }
        return static_cast<size_t>(hash);
    }
};

template <typename Tables, typename Build>
std::shared_ptr<const Tables> built_or_kept(const Crypto& C, Key key, Build build) {
    using Kept = std::unordered_map<Key, std::shared_ptr<const Tables>, KeyHash>;
    // Room for every key kept from the start: the map never rehashes, so the iterators
    // of the oldest keys stay valid.
    static Kept kept(2 * most_kept);
    static std::deque<typename Kept::iterator> oldest_first;
    const auto found = kept.find(key);
    if (found != kept.end()) {
        return found->second;
    }
    std::shared_ptr<const Tables> tables = build(C);
    if (kept.size() == most_kept) {
        kept.erase(oldest_first.front());
        oldest_first.pop_front();
    }
    oldest_first.push_back(kept.emplace(std::move(key), tables).first);
    return tables;
}

std::shared_ptr<const FastEncryptor> kept_encryptor(const Crypto& C) {
    return built_or_kept<FastEncryptor>(C, key_of(C, {C.public_key_K}), build_encryptor);
}

std::shared_ptr<const FastDecryptor> kept_decryptor(const Crypto& C) {
    return built_or_kept<FastDecryptor>(
        C, key_of(C, {C.key_M_inverse, C.key_T_with_noise, C.A_inverse, C.key_Jumble}),
        build_decryptor);
}

// In place before any input runs.
[[maybe_unused]] const bool supply_in_place = [] {
    engine_supply() = EngineSupply{kept_encryptor, kept_decryptor, fuzz_buffer_bytes};
    return true;
}();

}  // namespace
}  // namespace tembris::fuzz
