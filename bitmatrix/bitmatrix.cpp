// BitMatrix storage and its element, row and column operations.
#include "bitmatrix/bitmatrix.h"

#include <cstdio>
#include <string>

#include "platform/process_end.h"

namespace tembris {

BitMatrix::BitMatrix(int16_t row_size, int16_t column_size)
    : number_of_rows(row_size),
      number_of_columns(column_size),
      row_width(static_cast<int16_t>((column_size + 15) / 16)),
      matrix_size(static_cast<int16_t>(row_width * row_size)),
      bm(nullptr) {
    if (matrix_size > 0) {
        bm = new BitMatrixType[matrix_size]();
    }
}

BitMatrix::~BitMatrix() { delete[] bm; }

void BitMatrix::swap_columns(int16_t column1, int16_t column2) {
    for (int16_t r = 0; r < number_of_rows; ++r) {
        int16_t one = test_bit_set(r, column1);
        int16_t two = test_bit_set(r, column2);
        if (one && !two) {
            reset_matrix_bit(r, column1);
            set_matrix_bit(r, column2);
        } else if (!one && two) {
            set_matrix_bit(r, column1);
            reset_matrix_bit(r, column2);
        }
    }
}

void BitMatrix::xor_column(int16_t column1, int16_t column2) {
    for (int16_t r = 0; r < number_of_rows; ++r) {
        if (test_bit_set(r, column2)) {
            if (test_bit_set(r, column1)) {
                reset_matrix_bit(r, column1);
            } else {
                set_matrix_bit(r, column1);
            }
        }
    }
}

void BitMatrix::reset() {
    for (int16_t k = 0; k < matrix_size; ++k) {
        bm[k] = 0;
    }
}

void BitMatrix::print_matrix() const { print_matrix(stdout); }

void BitMatrix::print_matrix(std::FILE* output) const {
    // One write a row: the printouts of a key set run to tens of thousands of characters.
    std::string line(static_cast<size_t>(number_of_columns) + 1, '0');
    line[0] = '\n';
    for (int16_t r = 0; r < number_of_rows; ++r) {
        const BitMatrixType* words = bm + r * row_width;
        for (int16_t c = 0; c < number_of_columns; ++c) {
            const bool set = ((words[get_index(c)] >> get_offset(c)) & 1u) != 0;
            line[static_cast<size_t>(c) + 1] = set ? '1' : '0';
        }
        std::fwrite(line.data(), 1, line.size(), output);
    }
}

void BitMatrix::identitize() {
    if (number_of_columns != number_of_rows) {
        std::fputs("\nMatrix not square\n", stderr);
        end_process(255);
    }
    reset();
    for (int16_t i = 0; i < number_of_columns; ++i) {
        set_matrix_bit(i, i);
    }
}

}  // namespace tembris
