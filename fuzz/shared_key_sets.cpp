// The wrapped key generation of the harness programs: one generation per count and phrase.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "cipher/crypto.h"
#include "random/key_phrase_source.h"

// The dialogue's key generation is the same work for the same count and phrase, and the
// fuzz inputs use a few phrases over and over. The harness programs are linked with the
// calls of new_randomize and Crypto::GENERATE wrapped (see harnesses.cmake): the phrase is
// noted, and a count and phrase seen before get a copy of every matrix the first
// generation made instead of a second generation. A phrase whose generation ends the run
// (the empty one) is never kept.
//
// The linker's --wrap names: calls to the wrapped functions from the product land in
// __wrap_*, and __real_* is the product's own definition. A member function takes its
// object as the first argument.
extern "C" {
void __real__ZN7tembris13new_randomizeEPKc(const char* key_phrase);
void __real__ZN7tembris6Crypto8GENERATEEv(tembris::Crypto* C);
void __wrap__ZN7tembris13new_randomizeEPKc(const char* key_phrase);
void __wrap__ZN7tembris6Crypto8GENERATEEv(tembris::Crypto* C);
}

namespace tembris::fuzz {

namespace {

// The latest key sets are kept (an input is mostly made from one whose phrase it keeps),
// the oldest given up once there are this many. A long run's corpus holds thousands of
// inputs, each with phrases of its own: with 256 kept, most of them missed, and a run's
// rate fell by half as its corpus grew. A key set at five groups holds about 31 KiB of matrices.
constexpr size_t most_kept = 4096;

std::string& last_phrase() {
    static std::string phrase;
    return phrase;
}

using Kept = std::map<std::pair<int16_t, std::string>, std::unique_ptr<Crypto>>;

Kept& kept() {
    static Kept sets;
    return sets;
}

std::deque<Kept::iterator>& oldest_first() {
    static std::deque<Kept::iterator> order;
    return order;
}

template <typename Each>
void for_each_matrix(Crypto& to, const Crypto& from, Each each) {
    BitMatrix* Crypto::*const members[] = {&Crypto::public_key_K,
                                           &Crypto::key_M,
                                           &Crypto::key_M_inverse,
                                           &Crypto::replacement_rows,
                                           &Crypto::key_T_with_noise,
                                           &Crypto::key_T_replaced,
                                           &Crypto::key_T_to_be_jumbled,
                                           &Crypto::key_Jumble,
                                           &Crypto::key_I,
                                           &Crypto::plain_text,
                                           &Crypto::expanded_text,
                                           &Crypto::encrypted_text,
                                           &Crypto::intermediate_text,
                                           &Crypto::resultant_text,
                                           &Crypto::decrypted_text,
                                           &Crypto::reverted_text,
                                           &Crypto::Work_M,
                                           &Crypto::Work_A,
                                           &Crypto::A,
                                           &Crypto::A_inverse,
                                           &Crypto::B,
                                           &Crypto::A_expanded,
                                           &Crypto::X,
                                           &Crypto::X_decoded,
                                           &Crypto::unpadded_plain_text};
    for (BitMatrix* Crypto::*m : members) {
        each(*(to.*m), *(from.*m));
    }
}

void copy_every_matrix(Crypto& to, const Crypto& from) {
    for_each_matrix(to, from, [](BitMatrix& t, const BitMatrix& f) {
        std::memcpy(t.bm, f.bm, static_cast<size_t>(f.matrix_size) * sizeof(BitMatrixType));
    });
}

}  // namespace
}  // namespace tembris::fuzz

void __wrap__ZN7tembris13new_randomizeEPKc(const char* key_phrase) {
    tembris::fuzz::last_phrase() = key_phrase;
    __real__ZN7tembris13new_randomizeEPKc(key_phrase);
}

void __wrap__ZN7tembris6Crypto8GENERATEEv(tembris::Crypto* C) {
    using namespace tembris::fuzz;
    auto key = std::make_pair(C->unpadded_length, last_phrase());
    const auto found = kept().find(key);
    if (found != kept().end()) {
        copy_every_matrix(*C, *found->second);
        return;
    }
    __real__ZN7tembris6Crypto8GENERATEEv(C);  // may end the run: nothing is kept then
    if (kept().size() == most_kept) {
        kept().erase(oldest_first().front());
        oldest_first().pop_front();
    }
    auto copy = std::make_unique<tembris::Crypto>(C->unpadded_length);
    copy_every_matrix(*copy, *C);
    oldest_first().push_back(kept().emplace(std::move(key), std::move(copy)).first);
}
