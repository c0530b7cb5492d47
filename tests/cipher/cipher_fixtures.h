// Helpers of the cipher tests: matrix records of the key files, block packing, scripted draws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bitmatrix/bitmatrix.h"
#include "known_answers.h"

namespace tembris::testing {

// One matrix record as the key files hold it: four header words, then the words.
struct MatrixRecord {
    int16_t rows = 0;
    int16_t columns = 0;
    int16_t row_width = 0;
    int16_t matrix_size = 0;
    std::vector<uint16_t> words;
};

// Splits a key file into its records (every word low byte first). A file that ends
// inside a record or a header fails the current test and yields what was whole.
std::vector<MatrixRecord> read_matrix_records(const std::string& bytes);

// The header and the words of `m`, in the record's form, for side-by-side comparison.
MatrixRecord record_of(const BitMatrix& m);
bool operator==(const MatrixRecord& a, const MatrixRecord& b);
void PrintTo(const MatrixRecord& r, std::ostream* os);

// The word array of `m`, for comparisons that print the difference.
std::vector<uint16_t> words_of(const BitMatrix& m);

// A byte string cut into blocks of `block_bytes`, the last completed with zero bytes.
std::vector<std::string> blocks_of(const std::string& bytes, int block_bytes);

// Byte b of a block lives in word b / 2 of the 1 x L vector, an even b in the low byte.
void pack_block(BitMatrix& vector, const std::string& block);
std::string unpack_block(const BitMatrix& vector, int block_bytes);

// A random source whose draw i is formula(i); it counts the draws it hands out.
// RandomSource is a bare function pointer, so the script is process-wide.
void serve_draws(std::function<int16_t(int)> formula);
int16_t scripted_draw();
int draws_taken();

}  // namespace tembris::testing
