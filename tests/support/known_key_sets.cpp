// Key sets from phrases and seeds.
#include "known_key_sets.h"

#include "cipher/key_set_from_phrase.h"
#include "known_answers.h"
#include "random/library_generator.h"

namespace tembris::testing {

std::unique_ptr<Crypto> keyed(int groups, const std::string& phrase) {
    return key_set_from_phrase(groups, phrase);
}

std::unique_ptr<Crypto> keyed_from_vector(int groups) { return keyed(groups, phrase_of(groups)); }

std::unique_ptr<Crypto> keyed_by_seed(int groups, uint16_t seed) {
    auto C = std::make_unique<Crypto>(static_cast<int16_t>(24 * groups));
    tembris::srand(seed);
    C->generate_keys(tembris::rand);
    return C;
}

}  // namespace tembris::testing
