// Bytes in memory through a block operation into a new bytes object, on the one block pump
// with the GIL released: raw blocks, or the framed stream's encoder and decoder.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <span>
#include <string>

#include "blockio/block_pump.h"
#include "blockio/framed_decoder.h"
#include "python/byte_buffers.h"

namespace tembris {

// The raw blocks of `data` through `operation`, a short last block completed with zeros.
pybind11::bytes pump_raw_bytes(const BlockOperation& operation, std::span<const uint8_t> data,
                               int jobs);

// The framed file of `data` under the encryption.
pybind11::bytes encrypt_framed_bytes(const BlockOperation& encryption, const HeldBytes& data,
                                     int jobs);

// The plaintext of the framed `data` under a key of the kind `key`, or ModuleError with
// the reason, naming the data `name`.
pybind11::bytes decrypt_framed_bytes(const BlockOperation& decryption, const HeldBytes& data,
                                     int jobs, const std::string& name, FramedKey key);

}  // namespace tembris
