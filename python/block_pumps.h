// Bytes in memory through a block operation into a new bytes object, on the one block pump
// with the GIL released: raw blocks, or the framed form.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "blockio/block_pump.h"
#include "python/byte_buffers.h"

namespace tembris {

// The raw blocks of `data` through `operation`, a short last block completed with zeros.
pybind11::bytes pump_raw_bytes(const BlockOperation& operation, const HeldBytes& data, int jobs);

// What decrypts a framed file: the hint of a wrong key differs.
enum class FramedKey { phrase, private_key, public_key };

// The framed form of `data` under the encryption.
pybind11::bytes encrypt_framed_bytes(const BlockOperation& encryption, const HeldBytes& data,
                                     int jobs);

// The plaintext of the framed `data`, or ModuleError with the reason naming it `name`.
pybind11::bytes decrypt_framed_bytes(const BlockOperation& decryption, const HeldBytes& data,
                                     int jobs, const std::string& name, FramedKey key);

}  // namespace tembris
