// The attack's steps and their sentences.
#include "pictures/attack_steps.h"

#include <algorithm>
#include <string>

#include "bitmatrix/span_reduction.h"
#include "blockio/byte_packing.h"

namespace tembris {

namespace {

std::string text(int value) { return std::to_string(value); }

}  // namespace

bool recovers_block(const AttackTrace& trace, const std::vector<uint8_t>& block) {
    const int16_t L = trace.recovered->number_of_columns;
    BitMatrix given(1, L);
    bytes_to_vector(block.data(), std::min(block.size(), static_cast<size_t>(L / 8)), given);
    return same_words(given.bm, trace.recovered->bm, given.row_width);
}

std::vector<LessonStep> attack_steps(const AttackTrace& trace, const std::vector<uint8_t>& block) {
    const auto count = static_cast<int16_t>(trace.steps.size());
    const int16_t L = trace.recovered->number_of_columns;
    std::vector<LessonStep> steps;
    BitMatrix recovered(1, L);
    for (const AttackStep& a : trace.steps) {
        const int16_t s = a.step;
        const int16_t i = a.group;
        const auto first = static_cast<int16_t>(2 * s);
        const auto second = static_cast<int16_t>(2 * s + 1);
        LessonStep step;
        step.index = static_cast<int16_t>(s + 1);
        step.number = step.index;
        step.count = count;
        step.phase = "attack";
        // The two coordinates a group owns read its pair itself: offset first + 2 x second.
        step.sentence =
            "Step " + text(step.number) + " of " + text(count) + " (attack): row group " + text(i) +
            " reads " + text(a.bits[0]) + " and " + text(a.bits[1]) + " at coordinates " +
            text(first) + " and " + text(second) + ", so offset " + text(a.offset) + " (" +
            text(a.bits[0]) + " + 2 \u00d7 " + text(a.bits[1]) + ") gives pair " + text(i) +
            " of recovered_plain_text, bits " + text(2 * i) + " and " + text(2 * i + 1) +
            "; coordinates 0 \u2026 " + text(second) + " are recovered";
        if (step.number < count) {
            step.sentence +=
                a.offset == 0 ? ", and d(" + text(i) + ", 0) is zero: the later coordinates stay."
                              : ", and d(" + text(i) + ", " + text(a.offset) +
                                    ") leaves the later coordinates.";
        } else {
            step.sentence += recovers_block(trace, block)
                                 ? ": recovered_plain_text is the block again."
                                 : ": recovered_plain_text is not the block.";
        }
        step.lit_matrix = "attack_view_of_public_key_K";
        step.lit_rows = {static_cast<int16_t>(3 * s), static_cast<int16_t>(3 * s + 1),
                         static_cast<int16_t>(3 * s + 2)};
        step.lit_columns = {first, second};
        step.vectors.push_back(step_vector("attack_coordinates",
                                           "attack_coordinates as step " + text(step.number) +
                                               " reads them, coordinates " + text(first) + " and " +
                                               text(second) + " lit",
                                           *a.before, {first, second}));
        if (a.bits[0] != 0) {
            recovered.set_matrix_bit(0, static_cast<int16_t>(2 * i));
        }
        if (a.bits[1] != 0) {
            recovered.set_matrix_bit(0, static_cast<int16_t>(2 * i + 1));
        }
        step.vectors.push_back(step_vector(
            "recovered_plain_text",
            "recovered_plain_text after step " + text(step.number) + ", pair " + text(i) + " lit",
            recovered, {static_cast<int16_t>(2 * i), static_cast<int16_t>(2 * i + 1)}));
        steps.push_back(std::move(step));
    }
    return steps;
}

}  // namespace tembris
