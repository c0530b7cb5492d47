// Edit distance with neighbour swaps, and the nearest name under it.
#include "cli/closest_name.h"

#include <algorithm>

namespace tembris {

namespace {

std::string without_dashes(std::string_view name) {
    std::string kept;
    for (const char c : name) {
        if (c != '-') {
            kept += c;
        }
    }
    return kept;
}

}  // namespace

size_t edit_distance(std::string_view a, std::string_view b) {
    // d[i][j]: the distance between the first i characters of a and the first j of b.
    const size_t columns = b.size() + 1;
    std::vector<size_t> d((a.size() + 1) * columns);
    const auto at = [&](size_t i, size_t j) -> size_t& { return d[i * columns + j]; };
    for (size_t i = 0; i <= a.size(); ++i) {
        at(i, 0) = i;
    }
    for (size_t j = 0; j <= b.size(); ++j) {
        at(0, j) = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t substitution = a[i - 1] == b[j - 1] ? 0 : 1;
            at(i, j) =
                std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + substitution});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
            }
        }
    }
    return at(a.size(), b.size());
}

std::optional<std::string> closest_name(const std::string& given,
                                        const std::vector<std::string>& names) {
    const std::string slip = without_dashes(given);
    std::optional<std::string> best;
    size_t best_distance = 0;
    bool tie = false;
    for (const std::string& name : names) {
        const std::string candidate = without_dashes(name);
        const size_t distance = edit_distance(slip, candidate);
        const size_t longer = std::max(slip.size(), candidate.size());
        if (distance > 2 && distance * 3 > longer) {
            continue;
        }
        if (!best || distance < best_distance) {
            best = name;
            best_distance = distance;
            tie = false;
        } else if (distance == best_distance && name != *best) {
            tie = true;
        }
    }
    if (tie) {
        return std::nullopt;
    }
    return best;
}

}  // namespace tembris
