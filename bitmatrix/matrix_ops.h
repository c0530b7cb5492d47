// Products, XORs, copies and word transfers over whole BitMatrix objects.
#pragma once

#include "bitmatrix/bitmatrix.h"

namespace tembris {

// Each function writes its first argument. Every one works a 16-bit word at a time,
// so padding bits travel with the data; none clears or masks them.

// V1 := V2 * M. V1 is cleared first, before the dimension checks.
void multiply_vector_matrix(BitMatrix& V1, const BitMatrix& V2, const BitMatrix& M);

// M1 := M2 * M3. M1 is cleared first, before the dimension checks.
void multiply_matrix_matrix(BitMatrix& M1, const BitMatrix& M2, const BitMatrix& M3);

// Row row_0 of intermediate_text ^= row T_row of key_T_with_noise, over the first
// matrix's row width. Unchecked.
void remove_T_row_noise(BitMatrix& intermediate_text, int16_t row_0,
                        const BitMatrix& key_T_with_noise, int16_t T_row);

// Target := replacement_rows XOR key_T_with_noise, as flat word arrays. Unchecked.
void add_matrix_matrix(BitMatrix& key_T_replaced, const BitMatrix& replacement_rows,
                       const BitMatrix& key_T_with_noise);

// Copies source into target from row row_number and word column_number on, whole
// words, clipping whatever falls outside either matrix. The target is not cleared.
void copy_to_part_of_matrix(BitMatrix& target, const BitMatrix& source, int16_t row_number,
                            int16_t column_number);

// Target := source word by word; only the word counts must agree.
void copy_matrix_matrix(BitMatrix& target, const BitMatrix& source);

// Word transfers between a matrix and a caller's array of matrix_size words.
void set_BitMatrix(BitMatrix& bitm, const BitMatrixType* array);
void get_BitMatrix(const BitMatrix& bitm, BitMatrixType* array);

// Adds 1 to the words taken as one unsigned number, word 0 least significant.
void inc_BitMatrix(BitMatrix& bitm);

}  // namespace tembris
