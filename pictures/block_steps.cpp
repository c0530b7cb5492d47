// The worked block's steps and their sentences.
#include "pictures/block_steps.h"

#include <string>
#include <string_view>

#include "bitmatrix/matrix_ops.h"
#include "cipher/pair_mapping.h"

namespace tembris {

namespace {

std::string text(int value) { return std::to_string(value); }

bool same_bits(const BitMatrix& a, const BitMatrix& b) {
    if (a.number_of_columns != b.number_of_columns) {
        return false;
    }
    for (int16_t c = 0; c < a.number_of_columns; ++c) {
        if (a.test_bit_set(0, c) != b.test_bit_set(0, c)) {
            return false;
        }
    }
    return true;
}

std::string step_head(int16_t number, int16_t count, std::string_view phase, int16_t index,
                      size_t phase_count) {
    return "Step " + text(number) + " of " + text(count) + " (" + std::string(phase) + " " +
           text(index) + " of " + text(static_cast<int>(phase_count)) + "): ";
}

}  // namespace

int16_t block_step_count(int16_t block_length) {
    return static_cast<int16_t>(block_length / 2 + block_length / 3);
}

std::vector<LessonStep> block_steps(const WorkedBlock& worked) {
    const std::vector<EncryptionStep>& encryption = worked.encryption_steps();
    const std::vector<PeelingStep>& peeling = worked.steps();
    const auto count = static_cast<int16_t>(encryption.size() + peeling.size());
    std::vector<LessonStep> steps;

    const BitMatrix* encrypted = worked.vector("encrypted_text");
    BitMatrix before(1, encrypted->number_of_columns);
    for (const EncryptionStep& e : encryption) {
        LessonStep step;
        step.index = static_cast<int16_t>(e.group + 1);
        step.number = step.index;
        step.count = count;
        step.phase = "encryption";
        // The row pair p selects is 4p + offset, and the pair mapping makes the offset
        // first + 2 x second: the sentence shows the sum with the pair's own bits.
        step.sentence = step_head(step.number, count, step.phase, step.index, encryption.size()) +
                        "bits " + text(2 * e.group) + " and " + text(2 * e.group + 1) + " are " +
                        text(e.bits[0]) + " and " + text(e.bits[1]) + ", so row " +
                        text(e.selected_row) + " (4 \u00d7 " + text(e.group) + " + " +
                        text(e.bits[0]) + " + 2 \u00d7 " + text(e.bits[1]) +
                        ") of public_key_K is added to encrypted_text.";
        step.lit_matrix = "public_key_K";
        step.lit_rows = {e.selected_row};
        std::vector<int16_t> changed;
        for (int16_t c = 0; c < before.number_of_columns; ++c) {
            if (before.test_bit_set(0, c) != e.after->test_bit_set(0, c)) {
                changed.push_back(c);
            }
        }
        step.vectors.push_back(step_vector("encrypted_text",
                                           "encrypted_text with the rows of row groups 0 \u2026 " +
                                               text(e.group) + " added, the bits row " +
                                               text(e.selected_row) + " changed lit",
                                           *e.after, std::move(changed)));
        copy_matrix_matrix(before, *e.after);
        steps.push_back(std::move(step));
    }

    const auto a = static_cast<int16_t>(peeling.size());
    BitMatrix inner(1, a);
    BitMatrix pairs(1, static_cast<int16_t>(3 * a));
    for (const PeelingStep& p : peeling) {
        const int16_t n = p.triple;
        const int16_t first = first_bit_of_offset(p.offset);
        const int16_t second = second_bit_of_offset(p.offset);
        LessonStep step;
        step.index = static_cast<int16_t>(n + 1);
        step.number = static_cast<int16_t>(encryption.size() + step.index);
        step.count = count;
        step.phase = "peeling";
        // The slot that differs from the other two names the offset; none differing, 3.
        const std::string differs =
            p.offset < 3 ? "slot " + text(p.offset) + " differs" : "no slot differs";
        step.sentence = step_head(step.number, count, step.phase, step.index, peeling.size()) +
                        "triple " + text(n) + " reads " + text(p.slots[0]) + ", " +
                        text(p.slots[1]) + ", " + text(p.slots[2]) + " at bits " + text(n) + ", " +
                        text(a + n) + " and " + text(2 * a + n) + "; " + differs + ", so offset " +
                        text(p.offset) + " gives the pair (" + text(first) + ", " + text(second) +
                        "); bit " + text(n) + " of X is " + text(p.inner_bit) + "; row " +
                        text(p.removed_row) + " is removed.";
        step.lit_matrix = "key_T_with_noise";
        step.lit_rows = {p.removed_row};
        step.vectors.push_back(step_vector(
            "intermediate_text", "intermediate_text as step " + text(step.number) + " reads it",
            *p.before, {n, static_cast<int16_t>(a + n), static_cast<int16_t>(2 * a + n)}));
        if (p.inner_bit != 0) {
            inner.set_matrix_bit(0, n);
        }
        if (first != 0) {
            pairs.set_matrix_bit(0, static_cast<int16_t>(2 * n));
        }
        if (second != 0) {
            pairs.set_matrix_bit(0, static_cast<int16_t>(2 * n + 1));
        }
        step.vectors.push_back(step_vector(
            "X", "X with bits 0 \u2026 " + text(n) + ", bit " + text(n) + " lit", inner, {n}));
        step.vectors.push_back(step_vector(
            "resultant_text",
            "resultant_text with pairs 0 \u2026 " + text(n) + ", pair " + text(n) + " lit", pairs,
            {static_cast<int16_t>(2 * n), static_cast<int16_t>(2 * n + 1)}));
        if (n + 1 == a) {
            // The peeling done, A_inverse and key_Jumble give the block back.
            const BitMatrix& decrypted = *worked.vector("decrypted_text");
            const bool back = same_bits(decrypted, *worked.vector("unpadded_plain_text"));
            step.sentence += " Then X \u00b7 A_inverse gives X_decoded, pairs " + text(a) +
                             " \u2026 " + text(3 * a / 2 - 1) +
                             " of resultant_text, and key_Jumble puts every pair back: "
                             "decrypted_text is " +
                             (back ? "the block again." : "not the block.");
            step.vectors.push_back(
                step_vector("decrypted_text", "decrypted_text, the block back", decrypted, {}));
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

}  // namespace tembris
