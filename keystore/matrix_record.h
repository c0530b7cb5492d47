// Matrix records: one BitMatrix in a file, four header words and then its data words.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "bitmatrix/bitmatrix.h"

namespace tembris {

// Every word of a record is two bytes, low byte first. True when both bytes were
// accepted by the stream.
bool write_file_word(std::FILE* output, BitMatrixType word);

// One word, low byte first. False at end of file (or on a read error) at either byte,
// and the word is then the pattern 0xFFFF, which equals no dimension of a real matrix.
bool read_file_word(std::FILE* input, BitMatrixType& word);

// Writes number_of_rows, number_of_columns, row_width, matrix_size, then the matrix
// words in memory order, padding bits as they stand. True when every byte was accepted.
bool write_BitMatrix(std::FILE* output, const BitMatrix& X);

// What reading one record (or a whole key file) found.
enum class RecordCheck {
    ok,                 // header equal to the receiver's, every data word present
    rows_differ,        // first header word differs: fatal, with both numbers printed
    header_differs,     // a later header word differs: fatal
    incomplete,         // the file ends inside the data words
    read_failed,        // the stream reported an error rather than end of file
    not_a_permutation,  // a private key's jumble words are not a permutation
};

struct RecordResult {
    RecordCheck check = RecordCheck::ok;
    int16_t found_rows = 0;     // the first header word, for rows_differ
    int16_t expected_rows = 0;  // the receiver's number_of_rows, for rows_differ
};

// The four header words of a record, read in order: how many were read before the stream
// reported an error (4 when none did). A word beyond the end of the file is 0xFFFF, as
// read_file_word gives it.
int read_record_header(std::FILE* input, int16_t (&header)[4]);

// The verdict on the first `count` header words for `receiver`: ok, or rows_differ or
// header_differs for the first word that differs (found_rows is that word, expected_rows
// the receiver's rows).
RecordResult check_record_header(const int16_t (&header)[4], int count, const BitMatrix& receiver);

// The data words of a record whose header matched, into `words`: ok, incomplete or
// read_failed.
RecordCheck read_record_data(std::FILE* input, const BitMatrix& receiver,
                             std::vector<BitMatrixType>& words);

// The rest of one record whose header words are already read (`count` of them before a
// read error): the verdict on them, then, when they match, its data words into `words`.
RecordResult parse_record_after_header(std::FILE* input, const int16_t (&header)[4], int count,
                                       const BitMatrix& receiver,
                                       std::vector<BitMatrixType>& words);

// Reading one record silently: checks the header against `receiver` and reads its data
// words into `words`, touching no matrix and never ending the process, so that a whole
// key file can be checked before anything is loaded (and a fuzzer can drive it).
RecordResult parse_record(std::FILE* input, const BitMatrix& receiver,
                          std::vector<BitMatrixType>& words);

}  // namespace tembris
