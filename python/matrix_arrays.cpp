// Read-only numpy arrays of bit matrices.
#include "python/matrix_arrays.h"

namespace tembris {

namespace {

pybind11::array_t<uint8_t> read_only(pybind11::array_t<uint8_t> array) {
    array.attr("setflags")(pybind11::arg("write") = false);
    return array;
}

void fill(uint8_t* out, const BitMatrix& matrix) {
    for (int16_t r = 0; r < matrix.number_of_rows; ++r) {
        for (int16_t c = 0; c < matrix.number_of_columns; ++c) {
            *out++ = static_cast<uint8_t>(matrix.test_bit_set(r, c));
        }
    }
}

}  // namespace

pybind11::array_t<uint8_t> matrix_array(const BitMatrix& matrix) {
    pybind11::array_t<uint8_t> array({static_cast<pybind11::ssize_t>(matrix.number_of_rows),
                                      static_cast<pybind11::ssize_t>(matrix.number_of_columns)});
    fill(array.mutable_data(), matrix);
    return read_only(std::move(array));
}

pybind11::array_t<uint8_t> vector_array(const BitMatrix& vector) {
    pybind11::array_t<uint8_t> array(static_cast<pybind11::ssize_t>(vector.number_of_rows) *
                                     vector.number_of_columns);
    fill(array.mutable_data(), vector);
    return read_only(std::move(array));
}

}  // namespace tembris
