// Key sets from phrases and seeds.
#include "known_key_sets.h"

#include "known_answers.h"
#include "random/key_phrase_source.h"
#include "random/library_generator.h"

namespace tembris::testing {

std::unique_ptr<Crypto> keyed(int groups, const std::string& phrase) {
    auto C = std::make_unique<Crypto>(static_cast<int16_t>(24 * groups));
    new_randomize(phrase.c_str());
    C->GENERATE();
    return C;
}

std::unique_ptr<Crypto> keyed_from_vector(int groups) { return keyed(groups, phrase_of(groups)); }

std::unique_ptr<Crypto> keyed_by_seed(int groups, uint16_t seed) {
    auto C = std::make_unique<Crypto>(static_cast<int16_t>(24 * groups));
    tembris::srand(seed);
    C->generate_keys(tembris::rand);
    return C;
}

}  // namespace tembris::testing
