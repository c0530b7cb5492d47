// The key set of a group count and key phrase, and the seam that may replace its making.
#include "cipher/key_set_from_phrase.h"

#include "cipher/group_count.h"
#include "random/key_phrase_source.h"

namespace tembris {

namespace {
PhraseKeyGeneration installed_generation = nullptr;
}  // namespace

void set_phrase_key_generation(PhraseKeyGeneration generation) {
    installed_generation = generation;
}

void generate_from_phrase_anew(Crypto& C, const char* phrase) {
    new_randomize(phrase);
    C.GENERATE();
}

void generate_from_phrase(Crypto& C, const char* phrase) {
    if (installed_generation != nullptr) {
        installed_generation(C, phrase);
    } else {
        generate_from_phrase_anew(C, phrase);
    }
}

std::unique_ptr<Crypto> key_set_from_phrase(int groups, const std::string& phrase) {
    if (phrase.empty() || phrase.front() == '\0') {
        return nullptr;
    }
    auto C = std::make_unique<Crypto>(block_length_of(groups));
    generate_from_phrase(*C, phrase.c_str());
    return C;
}

}  // namespace tembris
