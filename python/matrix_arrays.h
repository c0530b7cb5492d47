// Bit matrices as numpy arrays: one uint8 element, 0 or 1, per bit, rows by columns.
#pragma once

#include <pybind11/numpy.h>

#include "bitmatrix/bitmatrix.h"

namespace tembris {

// A copy of the matrix's elements (padding bits left out) that cannot be written through.
pybind11::array_t<uint8_t> matrix_array(const BitMatrix& matrix);

// The same for a vector, as one dimension of its columns.
pybind11::array_t<uint8_t> vector_array(const BitMatrix& vector);

}  // namespace tembris
