// The name a slip most likely meant: the one hint a usage error may give.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tembris {

// Insertions, deletions, substitutions and swaps of two neighbouring characters that turn
// `a` into `b` (each character is touched at most once).
size_t edit_distance(std::string_view a, std::string_view b);

// The one name of `names` nearest to `given`, both compared without their dashes, when it
// lies at most 2 edits away or at most a third of the longer name's length; nothing when no
// name is that near or two are equally near. The name comes back as listed.
std::optional<std::string> closest_name(const std::string& given,
                                        const std::vector<std::string>& names);

}  // namespace tembris
