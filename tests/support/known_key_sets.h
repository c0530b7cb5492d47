// Key sets made as the dialogue makes them: from a phrase, from a known-answer set's
// phrase, or from the library generator for tests that want many different keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cipher/crypto.h"

namespace tembris::testing {

// A key set for 24 * groups bits from `phrase`, drawn as the dialogue draws it.
std::unique_ptr<Crypto> keyed(int groups, const std::string& phrase);

// The key set of known-answer set gG.
std::unique_ptr<Crypto> keyed_from_vector(int groups);

// A key set drawn from the library generator seeded with `seed`, for tests that want
// many different keys rather than the known ones.
std::unique_ptr<Crypto> keyed_by_seed(int groups, uint16_t seed);

}  // namespace tembris::testing
