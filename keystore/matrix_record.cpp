// Matrix records: writing, checking and reading the file form of one BitMatrix.
#include "keystore/matrix_record.h"

#include <bit>

#include "bitmatrix/matrix_ops.h"
#include "platform/process_end.h"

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

RecordResult parse_record(std::FILE* input, const BitMatrix& receiver,
                          std::vector<BitMatrixType>& words) {
    RecordResult result;
    const int16_t expected[4] = {receiver.number_of_rows, receiver.number_of_columns,
                                 receiver.row_width, receiver.matrix_size};
    for (int h = 0; h < 4; ++h) {
        BitMatrixType word = 0;
        if (!read_file_word(input, word) && std::ferror(input)) {
            result.check = RecordCheck::read_failed;
            return result;
        }
        // End of file gives 0xFFFF, which the comparison refuses like any wrong word.
        if (static_cast<int16_t>(word) != expected[h]) {
            result.check = h == 0 ? RecordCheck::rows_differ : RecordCheck::header_differs;
            result.found_rows = static_cast<int16_t>(word);
            result.expected_rows = receiver.number_of_rows;
            return result;
        }
    }
    // The data words in one read: a key file holds thousands of them, and a read of each
    // byte on its own took most of the time of loading one.
    words.assign(static_cast<size_t>(receiver.matrix_size), 0);
    const size_t bytes = words.size() * sizeof(BitMatrixType);
    if (std::fread(words.data(), 1, bytes, input) != bytes) {
        result.check = std::ferror(input) ? RecordCheck::read_failed : RecordCheck::incomplete;
        return result;
    }
    static_assert(sizeof(BitMatrixType) == 2, "a file word is two bytes");
    if constexpr (std::endian::native == std::endian::big) {
        for (auto& word : words) {
            word = static_cast<BitMatrixType>((word >> 8) | (word << 8));
        }
    }
    return result;
}

void refuse_mismatched_header(const RecordResult& result) {
    if (result.check == RecordCheck::rows_differ) {
        std::printf("%d %d check input\n", result.found_rows, result.expected_rows);
        end_process(254);
    }
    if (result.check == RecordCheck::header_differs) {
        std::fputs("check input\n", stdout);
        end_process(254);
    }
}

RecordCheck read_BitMatrix(std::FILE* input, BitMatrix& X) {
    std::vector<BitMatrixType> words;
    const RecordResult result = parse_record(input, X, words);
    refuse_mismatched_header(result);
    if (result.check == RecordCheck::ok) {
        set_BitMatrix(X, words.data());
    }
    return result.check;
}

}  // namespace tembris
