// Read-only numpy arrays of bit matrices.
#include "python/matrix_arrays.h"

#include <string>

namespace py = pybind11;

namespace tembris {

namespace {

// The elements live in a bytes object and the array is a view of it: bytes cannot be
// written, so neither the array nor anything made from it can be made writeable.
py::array_t<uint8_t> read_only(const BitMatrix& matrix, bool as_vector) {
    std::string bits;
    bits.reserve(static_cast<size_t>(matrix.number_of_rows) *
                 static_cast<size_t>(matrix.number_of_columns));
    for (int16_t r = 0; r < matrix.number_of_rows; ++r) {
        for (int16_t c = 0; c < matrix.number_of_columns; ++c) {
            bits.push_back(static_cast<char>(matrix.test_bit_set(r, c)));
        }
    }
    py::object array = py::module_::import("numpy").attr("frombuffer")(py::bytes(bits), "uint8");
    if (!as_vector) {
        array = array.attr("reshape")(matrix.number_of_rows, matrix.number_of_columns);
    }
    return array.cast<py::array_t<uint8_t>>();
}

}  // namespace

py::array_t<uint8_t> matrix_array(const BitMatrix& matrix) { return read_only(matrix, false); }

py::array_t<uint8_t> vector_array(const BitMatrix& vector) { return read_only(vector, true); }

}  // namespace tembris
