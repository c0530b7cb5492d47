// Bytes and numpy arrays of bits, in the order of every vector of the cipher: bit k
// (least significant first) of byte b is element 8b + k.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tembris {

// tembris.bits: a new uint8 array of 8 x len(data) elements, 0 or 1.
pybind11::array_t<uint8_t> bits_of_bytes(const pybind11::handle& data);

// tembris.from_bits: the bytes of an array of 0 and 1 whose length is whole bytes.
pybind11::bytes bytes_of_bits(const pybind11::handle& bits);

// The rows of a 2-D array of 0 and 1, `block_bits` columns each, as bytes, through `pump`
// (whole blocks in, as many out), and back as a new uint8 array of the same shape. The
// argument is named `name` in its refusals.
pybind11::array_t<uint8_t> blocks_through(
    const pybind11::handle& blocks, int block_bits, const char* name,
    const std::function<pybind11::bytes(std::span<const uint8_t>)>& pump);

}  // namespace tembris
