// The out-of-range refusal.
#include "platform/value_range.h"

namespace tembris {

std::string value_not_in_range(std::string_view value, long long low, long long high) {
    return "Value " + std::string(value) + " not in range " + std::to_string(low) + " to " +
           std::to_string(high);
}

}  // namespace tembris
