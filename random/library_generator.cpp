// The library generator's seed from the calendar.
#include "random/library_generator.h"

#include <ctime>

namespace tembris {

void randomize() { srand(static_cast<uint16_t>(std::time(nullptr))); }

}  // namespace tembris
