// The wrapped table builders of the harness programs: one build per key.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cipher/crypto.h"
#include "cipher/fast_decryption.h"
#include "cipher/fast_encryption.h"

// Every E and D builds the block tables of the keys in force, and a run's E and D, and
// the next runs', use the same few key sets again. The harness programs are linked with
// the streams' calls of the two constructors wrapped (see harnesses.cmake): a key seen
// before gets a copy of the tables its first build made. The key is every word of every
// matrix the builder reads, so equal keys are equal tables.
extern "C" {
void __real__ZN7tembris13FastEncryptorC1ERKNS_6CryptoE(tembris::FastEncryptor* self,
                                                       const tembris::Crypto& C);
void __real__ZN7tembris13FastDecryptorC1ERKNS_6CryptoE(tembris::FastDecryptor* self,
                                                       const tembris::Crypto& C);
void __wrap__ZN7tembris13FastEncryptorC1ERKNS_6CryptoE(tembris::FastEncryptor* self,
                                                       const tembris::Crypto& C);
void __wrap__ZN7tembris13FastDecryptorC1ERKNS_6CryptoE(tembris::FastDecryptor* self,
                                                       const tembris::Crypto& C);
}

namespace tembris::fuzz {
namespace {

using Key = std::vector<BitMatrixType>;

// The fuzzer mutates one part of a key file at a time, so an input often keeps the public
// key or the private matrices of the input it was made from: the latest keys are kept,
// the oldest given up once there are this many.
constexpr size_t most_kept = 128;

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
void build_or_copy(Tables* self, const Crypto& C, Key key, Build build) {
    using Kept = std::unordered_map<Key, std::unique_ptr<const Tables>, KeyHash>;
    // Room for every key kept from the start: the map never rehashes, so the iterators
    // of the oldest keys stay valid.
    static Kept kept(2 * most_kept);
    static std::deque<typename Kept::iterator> oldest_first;
    const auto found = kept.find(key);
    if (found != kept.end()) {
        new (self) Tables(*found->second);
        return;
    }
    build(self, C);
    if (kept.size() == most_kept) {
        kept.erase(oldest_first.front());
        oldest_first.pop_front();
    }
    oldest_first.push_back(
        kept.emplace(std::move(key), std::make_unique<const Tables>(*self)).first);
}

}  // namespace
}  // namespace tembris::fuzz

void __wrap__ZN7tembris13FastEncryptorC1ERKNS_6CryptoE(tembris::FastEncryptor* self,
                                                       const tembris::Crypto& C) {
    using namespace tembris::fuzz;
    build_or_copy(self, C, key_of(C, {C.public_key_K}),
                  __real__ZN7tembris13FastEncryptorC1ERKNS_6CryptoE);
}

void __wrap__ZN7tembris13FastDecryptorC1ERKNS_6CryptoE(tembris::FastDecryptor* self,
                                                       const tembris::Crypto& C) {
    using namespace tembris::fuzz;
    build_or_copy(self, C,
                  key_of(C, {C.key_M_inverse, C.key_T_with_noise, C.A_inverse, C.key_Jumble}),
                  __real__ZN7tembris13FastDecryptorC1ERKNS_6CryptoE);
}
