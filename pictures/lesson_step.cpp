// One step of a lesson's stepper.
#include "pictures/lesson_step.h"

#include <utility>

#include "bitmatrix/matrix_ops.h"

namespace tembris {

StepVector step_vector(std::string name, std::string caption, const BitMatrix& bits,
                       std::vector<int16_t> lit) {
    auto copy = std::make_unique<BitMatrix>(bits.number_of_rows, bits.number_of_columns);
    copy_matrix_matrix(*copy, bits);
    return {std::move(name), std::move(caption), std::move(copy), std::move(lit)};
}

}  // namespace tembris
