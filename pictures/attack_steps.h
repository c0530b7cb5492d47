// The attack's recovery of one block as a stepper: every row group in peeling order, each
// in a sentence in the attack's terms.
#pragma once

#include <cstdint>
#include <vector>

#include "cryptanalysis/attack_view.h"
#include "pictures/lesson_step.h"

namespace tembris {

// True when the trace's recovered_plain_text is `block`, the block that was encrypted.
bool recovers_block(const AttackTrace& trace, const std::vector<uint8_t>& block);

// The steps of a trace, made from its records alone, one per row group: step s lights
// the group's rows 3s ... 3s + 2 and its columns 2s and 2s + 1 in
// attack_view_of_public_key_K, and shows attack_coordinates as it reads them (bits 2s and
// 2s + 1 lit) and recovered_plain_text as it leaves it (the pair it gives lit). `block` is
// the block that was encrypted; the last sentence says whether it came back.
std::vector<LessonStep> attack_steps(const AttackTrace& trace, const std::vector<uint8_t>& block);

}  // namespace tembris
