// One step of a lesson's stepper: its sentence, the rows it lights in a key-set matrix, and
// the vectors it shows with the bits it lights in them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bitmatrix/bitmatrix.h"

namespace tembris {

// A vector as the step reads or leaves it, with the bits the step lights in it.
struct StepVector {
    std::string name;  // the vector's name, as the report names it
    std::string caption;
    std::unique_ptr<BitMatrix> bits;
    std::vector<int16_t> lit;
};

// A step vector holding a copy of `bits`.
StepVector step_vector(std::string name, std::string caption, const BitMatrix& bits,
                       std::vector<int16_t> lit);

struct LessonStep {
    int16_t number = 0;  // 1 ... count, over the whole stepper
    int16_t count = 0;
    std::string phase;  // "encryption", "peeling" or "attack"
    int16_t index = 0;  // 1 ... within its phase
    std::string sentence;
    // The matrix drawn once for the whole stepper, and its rows and columns this step
    // lights: public_key_K, key_T_with_noise or attack_view_of_public_key_K.
    std::string lit_matrix;
    std::vector<int16_t> lit_rows;
    std::vector<int16_t> lit_columns;
    std::vector<StepVector> vectors;
};

}  // namespace tembris
