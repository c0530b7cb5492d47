// The refusal of a number outside the range an argument takes, in the words of the command
// line's option checks, so that every front end says it alike.
#pragma once

#include <string>
#include <string_view>

namespace tembris {

// "Value 6 not in range 1 to 5" for the value as the user wrote it ("6"); the front end
// puts the argument's name before it.
std::string value_not_in_range(std::string_view value, long long low, long long high);

}  // namespace tembris
