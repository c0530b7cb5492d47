// Bytes through the block-by-block runs and the file pumps, over real files, for the
// suites that hold the table-driven engines to the straightforward block operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "blockio/file_pumps.h"
#include "cipher/crypto.h"

namespace tembris::testing {

using Bytes = std::vector<uint8_t>;

Bytes random_bytes(std::mt19937& gen, size_t count);
std::string as_string(const Bytes& b);
Bytes as_bytes(const std::string& s);

// What a pump over two files wrote and reported.
struct PumpRun {
    Bytes out;
    bool read_ok;
    bool write_ok;
};

// `input` in a file, through one of blockio's pumps into another file.
PumpRun over_files(const Bytes& input, FilePump pump, Crypto& C);

// The straightforward block-by-block run of blockio (one block read, transformed and written at
// a time): the reference every faster path is held to.
Bytes block_by_block_run(Crypto& C, const Bytes& input, bool encrypting);

// The buffered, table-driven file pump with a buffer of `buffer_bytes`.
Bytes pumped_run(Crypto& C, const Bytes& input, bool encrypting,
                 size_t buffer_bytes = pump_buffer_bytes);

std::vector<uint16_t> words(const BitMatrix& M);

// Every matrix that a block operation writes, word for word (a test failure names the
// first that differs).
void expect_same_vectors(const Crypto& got, const Crypto& want);

}  // namespace tembris::testing
