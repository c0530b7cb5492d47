// The key generation of the harness programs: one generation per count and phrase.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "cipher/crypto.h"
#include "cipher/key_set_from_phrase.h"
#include "cipher/key_set_matrices.h"

// Key generation is the same work for the same count and phrase, and the fuzz inputs use
// a few phrases over and over. The harness programs install a generation of their own for
// every key set made from a phrase (the dialogue's and the command line's alike): a count
// and phrase seen before get a copy of every matrix the first generation made instead of
// a second generation. A phrase whose generation ends the run (the empty one) is never kept.

namespace tembris::fuzz {

namespace {

// The latest key sets are kept (an input is mostly made from one whose phrase it keeps),
// the oldest given up once there are this many. A long run's corpus holds thousands of
// inputs, each with phrases of its own: with 256 kept, most of them missed, and a run's
// rate fell by half as its corpus grew. A key set at five groups holds about 31 KiB of matrices.
constexpr size_t most_kept = 4096;

using Kept = std::map<std::pair<int16_t, std::string>, std::unique_ptr<Crypto>>;

Kept& kept() {
    static Kept sets;
    return sets;
}

std::deque<Kept::iterator>& oldest_first() {
    static std::deque<Kept::iterator> order;
    return order;
}

void copy_every_matrix(Crypto& to, const Crypto& from) {
    for (const KeySetMatrix& m : key_set_matrices()) {
        const BitMatrix& f = *(from.*m.member);
        std::memcpy((to.*m.member)->bm, f.bm,
                    static_cast<size_t>(f.matrix_size) * sizeof(BitMatrixType));
    }
}

void kept_or_generated(Crypto& C, const char* phrase) {
    auto key = std::make_pair(C.unpadded_length, std::string(phrase));
    const auto found = kept().find(key);
    if (found != kept().end()) {
        copy_every_matrix(C, *found->second);
        return;
    }
    generate_from_phrase_anew(C, phrase);  // may end the run: nothing is kept then
    if (kept().size() == most_kept) {
        kept().erase(oldest_first().front());
        oldest_first().pop_front();
    }
    auto copy = std::make_unique<Crypto>(C.unpadded_length);
    copy_every_matrix(*copy, C);
    oldest_first().push_back(kept().emplace(std::move(key), std::move(copy)).first);
}

// Installed before any input runs, in every program the harness library is linked into.
[[maybe_unused]] const bool installed = (set_phrase_key_generation(kept_or_generated), true);

}  // namespace
}  // namespace tembris::fuzz
