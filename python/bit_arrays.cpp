// Bits and bytes for numpy.
#include "python/bit_arrays.h"

#include <string>

#include "python/byte_buffers.h"

namespace py = pybind11;

namespace tembris {

namespace {

void unpack(const uint8_t* bytes, size_t count, uint8_t* bits) {
    for (size_t b = 0; b < count; ++b) {
        for (int k = 0; k < 8; ++k) {
            bits[8 * b + static_cast<size_t>(k)] = static_cast<uint8_t>((bytes[b] >> k) & 1);
        }
    }
}

void pack(const uint8_t* bits, size_t count, uint8_t* bytes) {
    for (size_t b = 0; b < count; ++b) {
        uint8_t byte = 0;
        for (int k = 0; k < 8; ++k) {
            byte = static_cast<uint8_t>(byte | (bits[8 * b + static_cast<size_t>(k)] << k));
        }
        bytes[b] = byte;
    }
}

std::string shape_text(const py::array& array) {
    std::string text = "(";
    for (py::ssize_t d = 0; d < array.ndim(); ++d) {
        text += (d == 0 ? "" : ", ") + std::to_string(array.shape(d));
    }
    return text + (array.ndim() == 1 ? ",)" : ")");
}

// The array as C-ordered uint8, after checking that it holds integers or bools, and only
// 0 and 1: a wider value would otherwise be cut to its low byte without a word.
py::array_t<uint8_t> zeros_and_ones(const py::handle& given, const char* name) {
    const py::module_ numpy = py::module_::import("numpy");
    const py::array array = numpy.attr("asarray")(given);
    const char kind = array.dtype().kind();
    // An empty list is numpy's float64, yet no value in it is wrong.
    if (kind != 'b' && kind != 'i' && kind != 'u' && array.size() != 0) {
        throw py::type_error(std::string(name) + " must be an array of integers or bools, not " +
                             std::string(py::str(array.dtype())));
    }
    if (kind != 'b' && array.size() != 0) {
        const bool other = py::bool_(numpy.attr("any")(array.attr("__gt__")(1))) ||
                           (kind == 'i' && py::bool_(numpy.attr("any")(array.attr("__lt__")(0))));
        if (other) {
            throw py::value_error(std::string(name) + " must hold only 0 and 1");
        }
    }
    return py::array_t<uint8_t, py::array::c_style | py::array::forcecast>::ensure(array);
}

}  // namespace

py::array_t<uint8_t> bits_of_bytes(const py::handle& data) {
    const HeldBytes held(data);
    py::array_t<uint8_t> bits(static_cast<py::ssize_t>(8 * held.bytes().size()));
    unpack(held.bytes().data(), held.bytes().size(), bits.mutable_data());
    return bits;
}

py::bytes bytes_of_bits(const py::handle& bits) {
    const py::array_t<uint8_t> array = zeros_and_ones(bits, "bits");
    if (array.ndim() != 1 || array.size() % 8 != 0) {
        throw py::value_error(
            "bits must be one row of whole bytes (a multiple of 8 bits), not "
            "shape " +
            shape_text(array));
    }
    const size_t count = static_cast<size_t>(array.size()) / 8;
    std::string bytes(count, '\0');
    pack(array.data(), count, reinterpret_cast<uint8_t*>(bytes.data()));
    return py::bytes(bytes);
}

py::array_t<uint8_t> blocks_through(
    const py::handle& blocks, int block_bits, const char* name,
    const std::function<py::bytes(std::span<const uint8_t>)>& pump) {
    const py::array_t<uint8_t> array = zeros_and_ones(blocks, name);
    if (array.ndim() != 2 || array.shape(1) != block_bits) {
        throw py::value_error(std::string(name) + " must be N blocks x " +
                              std::to_string(block_bits) + " bits, not shape " + shape_text(array));
    }
    const size_t rows = static_cast<size_t>(array.shape(0));
    const size_t count = rows * static_cast<size_t>(block_bits) / 8;
    std::vector<uint8_t> bytes(count);
    pack(array.data(), count, bytes.data());
    const py::bytes result = pump(bytes);
    const std::string_view out(PyBytes_AS_STRING(result.ptr()),
                               static_cast<size_t>(PyBytes_GET_SIZE(result.ptr())));
    py::array_t<uint8_t> bits({static_cast<py::ssize_t>(rows), py::ssize_t{block_bits}});
    unpack(reinterpret_cast<const uint8_t*>(out.data()), out.size(), bits.mutable_data());
    return bits;
}

}  // namespace tembris
