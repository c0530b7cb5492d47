// Matrix records: writing, checking and reading the file form of one BitMatrix.
#include "keystore/matrix_record.h"

#include <bit>

#include "bitmatrix/matrix_ops.h"

namespace tembris {

bool write_file_word(std::FILE* output, BitMatrixType word) {
    const bool low = std::fputc(word & 0xFF, output) != EOF;
    return low && std::fputc((word >> 8) & 0xFF, output) != EOF;
}

bool read_file_word(std::FILE* input, BitMatrixType& word) {
    const int low = std::getc(input);
    const int high = low == EOF ? EOF : std::getc(input);
    if (high == EOF) {
        word = 0xFFFF;
        return false;
    }
    word = static_cast<BitMatrixType>(low | (high << 8));
    return true;
}

bool write_BitMatrix(std::FILE* output, const BitMatrix& X) {
    for (const int16_t header :
         {X.number_of_rows, X.number_of_columns, X.row_width, X.matrix_size}) {
        if (!write_file_word(output, static_cast<BitMatrixType>(header))) {
            return false;
        }
    }
    for (int16_t k = 0; k < X.matrix_size; ++k) {
        if (!write_file_word(output, X.bm[k])) {
            return false;
        }
    }
    return true;
}

int read_record_header(std::FILE* input, int16_t (&header)[4]) {
    for (int h = 0; h < 4; ++h) {
        BitMatrixType word = 0;
        if (!read_file_word(input, word) && std::ferror(input)) {
            return h;
        }
        header[h] = static_cast<int16_t>(word);
    }
    return 4;
}

RecordResult check_record_header(const int16_t (&header)[4], int count, const BitMatrix& receiver) {
    RecordResult result;
    const int16_t expected[4] = {receiver.number_of_rows, receiver.number_of_columns,
                                 receiver.row_width, receiver.matrix_size};
    for (int h = 0; h < count; ++h) {
        // End of file gives 0xFFFF, which the comparison refuses like any wrong word.
        if (header[h] != expected[h]) {
            result.check = h == 0 ? RecordCheck::rows_differ : RecordCheck::header_differs;
            result.found_rows = header[h];
            result.expected_rows = receiver.number_of_rows;
            return result;
        }
    }
    return result;
}

RecordCheck read_record_data(std::FILE* input, const BitMatrix& receiver,
                             std::vector<BitMatrixType>& words) {
    // The data words in one read: a key file holds thousands of them, and a read of each
    // byte on its own took most of the time of loading one.
    words.assign(static_cast<size_t>(receiver.matrix_size), 0);
    const size_t bytes = words.size() * sizeof(BitMatrixType);
    if (std::fread(words.data(), 1, bytes, input) != bytes) {
        return std::ferror(input) ? RecordCheck::read_failed : RecordCheck::incomplete;
    }
    static_assert(sizeof(BitMatrixType) == 2, "a file word is two bytes");
    if constexpr (std::endian::native == std::endian::big) {
        for (auto& word : words) {
            word = static_cast<BitMatrixType>((word >> 8) | (word << 8));
        }
    }
    return RecordCheck::ok;
}

RecordResult parse_record_after_header(std::FILE* input, const int16_t (&header)[4], int count,
                                       const BitMatrix& receiver,
                                       std::vector<BitMatrixType>& words) {
    RecordResult result = check_record_header(header, count, receiver);
    if (result.check == RecordCheck::ok) {
        result.check =
            count < 4 ? RecordCheck::read_failed : read_record_data(input, receiver, words);
    }
    return result;
}

RecordResult parse_record(std::FILE* input, const BitMatrix& receiver,
                          std::vector<BitMatrixType>& words) {
    int16_t header[4] = {};
    const int count = read_record_header(input, header);
    return parse_record_after_header(input, header, count, receiver, words);
}

}  // namespace tembris
