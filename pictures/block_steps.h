// The worked block as a stepper: every row encryption adds, then every triple the peeling
// decodes, each in a sentence in the report's terms.
#pragma once

#include <cstdint>
#include <vector>

#include "pictures/lesson_step.h"
#include "pictures/worked_block.h"

namespace tembris {

// L / 2 + P / 3 steps, 20 for every group of 24 bits: the encryption's 12 a group, one
// for each row group of public_key_K, then the peeling's 8, one for each column triple.
int16_t block_step_count(int16_t block_length);

// The steps of the worked block, made from its records alone. An encryption step lights
// the row it adds in public_key_K and shows encrypted_text after it, the bits the row
// changed lit. A peeling step lights the row it removes in key_T_with_noise and shows
// intermediate_text as it reads it (the triple lit), X and resultant_text as it leaves them
// (the bit and the pair it writes lit); the last one shows decrypted_text, the block back.
std::vector<LessonStep> block_steps(const WorkedBlock& worked);

}  // namespace tembris
