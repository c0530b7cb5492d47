// Option value checks, as CLI11 validators.
#include "cli/value_checks.h"

#include <algorithm>
#include <string>

#include "platform/value_range.h"

namespace tembris {

const CLI::Validator& not_empty() {
    static const CLI::Validator check(
        [](std::string& value) { return value.empty() ? std::string("the value is empty") : ""; },
        "", "NOT_EMPTY");
    return check;
}

CLI::Validator decimal_in_range(long long least, long long most) {
    return CLI::Validator(
        [least, most](std::string& value) -> std::string {
            if (value.empty()) {
                return "the value is empty";
            }
            if (!std::all_of(value.begin(), value.end(),
                             [](char c) { return c >= '0' && c <= '9'; })) {
                return value + " is not a decimal number";
            }
            // Compared as digits, so that no number is too long to be judged.
            const size_t first = std::min(value.find_first_not_of('0'), value.size() - 1);
            const std::string digits = value.substr(first);
            const std::string highest = std::to_string(most);
            const bool above =
                digits.size() != highest.size() ? digits.size() > highest.size() : digits > highest;
            if (above || std::stoll(digits) < least) {
                return value_not_in_range(value, least, most);
            }
            value = digits;
            return std::string();
        },
        "", "DECIMAL");
}

}  // namespace tembris
