// Option value checks, as CLI11 validators.
#include "cli/value_checks.h"

#include <string>

namespace tembris {

const CLI::Validator& not_empty() {
    static const CLI::Validator check(
        [](std::string& value) { return value.empty() ? std::string("the value is empty") : ""; },
        "", "NOT_EMPTY");
    return check;
}

}  // namespace tembris
