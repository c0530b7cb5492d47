// A key set's group count, and how texts name group counts, from the group rule's own
// constants.
#include "cipher/group_count.h"

#include "cipher/crypto.h"

namespace tembris {

int groups_of(const Crypto& C) { return groups_of_block_length(C.unpadded_length); }

std::string group_count_range() {
    return std::to_string(fewest_groups) + " to " + std::to_string(most_groups);
}

std::string groups_text(int groups) {
    return std::to_string(groups) + (groups == 1 ? " group" : " groups");
}

std::string group_count_refusal(const std::string& given) {
    return "the group count is " + group_count_range() + ", not " + given;
}

}  // namespace tembris
