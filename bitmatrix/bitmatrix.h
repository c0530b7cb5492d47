// A dense matrix over GF(2), its bits packed into 16-bit words.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tembris {

using BitMatrixType = uint16_t;  // one matrix word
using BitMat = BitMatrixType*;   // pointer to a matrix word

// Constants are written lower_snake_case everywhere else; these three keep the system's
// own names.
constexpr int16_t WORDSIZE = 16;
constexpr int16_t BYTESPERWORD = 2;
constexpr int16_t BITSPERBYTE = 8;

// target[i] ^= source[i] for the first `words` words, four words at a time where it can:
// the same words change as one at a time would change them. The arrays may be the same
// but must not overlap otherwise.
inline void xor_words(BitMatrixType* target, const BitMatrixType* source, int words) {
    int i = 0;
    for (; i + 4 <= words; i += 4) {
        uint64_t t;
        uint64_t s;
        std::memcpy(&t, target + i, sizeof t);
        std::memcpy(&s, source + i, sizeof s);
        t ^= s;
        std::memcpy(target + i, &t, sizeof t);
    }
    for (; i < words; ++i) {
        target[i] ^= source[i];
    }
}

// Storage layout, on which block transfer and key files rely:
// rows follow one another; row r is words r*row_width ... r*row_width + row_width - 1.
// Element (r, c) is bit c % 16 (value 2^(c % 16)) of word r*row_width + c / 16.
// The bits of a row's last word beyond the last column are padding: zero when the
// matrix is made, carried along by whole-word operations, never read as elements.
// No operation checks its indices: callers keep rows and columns in range.
class BitMatrix {
  public:
    int16_t number_of_rows;     // rows, as constructed
    int16_t number_of_columns;  // columns, as constructed
    int16_t row_width;          // words per row: (number_of_columns + 15) / 16
    int16_t matrix_size;        // words in the matrix: row_width * number_of_rows
    BitMat bm;                  // the words, owned by this matrix

    BitMatrix(int16_t row_size, int16_t column_size);
    ~BitMatrix();
    BitMatrix(const BitMatrix&) = delete;
    BitMatrix& operator=(const BitMatrix&) = delete;

    int16_t get_index(int16_t pos) const { return static_cast<int16_t>(pos / WORDSIZE); }
    int16_t get_offset(int16_t pos) const { return static_cast<int16_t>(pos % WORDSIZE); }

    // The element and row operations are defined here, inline: key generation runs
    // them tens of thousands of times per key set.
    void set_matrix_bit(int16_t row, int16_t column) { word_of(row, column) |= mask_of(column); }
    void reset_matrix_bit(int16_t row, int16_t column) {
        word_of(row, column) &= static_cast<BitMatrixType>(~mask_of(column));
    }
    void swap_rows(int16_t row1, int16_t row2) {
        BitMat a = bm + row1 * row_width;
        BitMat b = bm + row2 * row_width;
        for (int16_t i = 0; i < row_width; ++i) {
            const BitMatrixType t = a[i];
            a[i] = b[i];
            b[i] = t;
        }
    }
    void swap_columns(int16_t column1, int16_t column2);
    int16_t test_bit_set(int16_t row, int16_t column) const {
        return (word_of(row, column) & mask_of(column)) != 0 ? 1 : 0;
    }
    int16_t test_bit_reset(int16_t row, int16_t column) const {
        return (word_of(row, column) & mask_of(column)) == 0 ? 1 : 0;
    }
    void xor_row(int16_t row1, int16_t row2) {
        xor_words(bm + row1 * row_width, bm + row2 * row_width, row_width);
    }
    void xor_column(int16_t column1, int16_t column2);
    void reset();
    void print_matrix() const;  // on standard output
    // Each row as a line end and one digit per column; no line end after the last row.
    void print_matrix(std::FILE* output) const;
    void identitize();

  private:
    BitMatrixType& word_of(int16_t row, int16_t column) const {
        return bm[row * row_width + get_index(column)];
    }
    static BitMatrixType mask_of(int16_t column) {
        return static_cast<BitMatrixType>(1u << (column % WORDSIZE));
    }
};

}  // namespace tembris
