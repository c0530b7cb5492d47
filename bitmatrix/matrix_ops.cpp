// Products, XORs, copies and word transfers over whole BitMatrix objects.
#include "bitmatrix/matrix_ops.h"

#include <bit>
#include <cstdio>

#include "platform/process_end.h"

namespace tembris {

namespace {

// target ^= row i of M for every column i of `row` that is set, columns 0 ... columns - 1;
// the padding bits of `row` are never read as elements.
void add_selected_rows(BitMatrixType* target, const BitMatrixType* row, int columns,
                       const BitMatrix& M, int width) {
    for (int w = 0; 16 * w < columns; ++w) {
        unsigned bits = row[w];
        if (columns - 16 * w < 16) {
            bits &= (1u << (columns - 16 * w)) - 1u;
        }
        while (bits != 0) {
            const int i = 16 * w + std::countr_zero(bits);
            bits &= bits - 1;
            xor_words(target, M.bm + i * M.row_width, width);
        }
    }
}

}  // namespace

void multiply_vector_matrix(BitMatrix& V1, const BitMatrix& V2, const BitMatrix& M) {
    V1.reset();
    if (V1.number_of_columns != M.number_of_columns) {
        std::fprintf(stderr,
                     "\n target vector length of %d does not match number of columns (%d) in "
                     "matrix. \n",
                     V1.number_of_columns, M.number_of_columns);
        end_process(255);
    }
    if (V2.number_of_columns != M.number_of_rows) {
        std::fprintf(stderr, "\n BitVector length of %d does not match number of rows (%d)\n",
                     V2.number_of_columns, M.number_of_rows);
        end_process(255);
    }
    add_selected_rows(V1.bm, V2.bm, M.number_of_rows, M, V1.row_width);
}

void multiply_matrix_matrix(BitMatrix& M1, const BitMatrix& M2, const BitMatrix& M3) {
    M1.reset();
    if (M1.number_of_columns != M3.number_of_columns) {
        std::fprintf(stderr,
                     "\n target matrix with %d does not match number of columns (%d) in post "
                     "matrix. \n",
                     M1.number_of_columns, M3.number_of_columns);
        end_process(255);
    }
    if (M2.number_of_columns != M3.number_of_rows) {
        std::fprintf(stderr,
                     "\n pre matrix number of columns (%d) does not match post matrix number of "
                     "rows ( %d",
                     M2.number_of_columns, M3.number_of_rows);
        end_process(255);
    }
    const int16_t width = M1.row_width;
    for (int16_t h = 0; h < M1.number_of_rows; ++h) {
        add_selected_rows(M1.bm + h * width, M2.bm + h * M2.row_width, M3.number_of_rows, M3,
                          width);
    }
}

void remove_T_row_noise(BitMatrix& intermediate_text, int16_t row_0,
                        const BitMatrix& key_T_with_noise, int16_t T_row) {
    xor_words(intermediate_text.bm + row_0 * intermediate_text.row_width,
              key_T_with_noise.bm + T_row * key_T_with_noise.row_width,
              intermediate_text.row_width);
}

void add_matrix_matrix(BitMatrix& key_T_replaced, const BitMatrix& replacement_rows,
                       const BitMatrix& key_T_with_noise) {
    for (int16_t k = 0; k < key_T_replaced.matrix_size; ++k) {
        key_T_replaced.bm[k] =
            static_cast<BitMatrixType>(replacement_rows.bm[k] ^ key_T_with_noise.bm[k]);
    }
}

void copy_to_part_of_matrix(BitMatrix& target, const BitMatrix& source, int16_t row_number,
                            int16_t column_number) {
    // Words are addressed only once both bounds hold, so a region that lies wholly outside
    // the target (or a target without words) forms no pointer past its array.
    for (int16_t i = 0; row_number + i < target.number_of_rows && i < source.number_of_rows; ++i) {
        for (int16_t j = 0; column_number + j < target.row_width && j < source.row_width; ++j) {
            target.bm[(row_number + i) * target.row_width + column_number + j] =
                source.bm[i * source.row_width + j];
        }
    }
}

void copy_matrix_matrix(BitMatrix& target, const BitMatrix& source) {
    if (target.matrix_size != source.matrix_size) {
        std::fprintf(stderr,
                     "\n BitMatrix sizes do not match target.matrix_size = %dsource.matrix_size = "
                     "%d\n",
                     target.matrix_size, source.matrix_size);
        end_process(255);
    }
    for (int16_t k = 0; k < target.matrix_size; ++k) {
        target.bm[k] = source.bm[k];
    }
}

void set_BitMatrix(BitMatrix& bitm, const BitMatrixType* array) {
    for (int16_t k = 0; k < bitm.matrix_size; ++k) {
        bitm.bm[k] = array[k];
    }
}

void get_BitMatrix(const BitMatrix& bitm, BitMatrixType* array) {
    for (int16_t k = 0; k < bitm.matrix_size; ++k) {
        array[k] = bitm.bm[k];
    }
}

void inc_BitMatrix(BitMatrix& bitm) {
    bool carry = true;
    for (int16_t k = 0; k < bitm.matrix_size && carry; ++k) {
        bitm.bm[k] = static_cast<BitMatrixType>(bitm.bm[k] + 1);
        carry = bitm.bm[k] == 0;
    }
}

}  // namespace tembris
