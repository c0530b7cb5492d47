// Helpers of the cipher tests: matrix records of the key files, block packing, scripted draws.
#include "cipher_fixtures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

#include "program_run.h"

namespace tembris::testing {

namespace {
std::function<int16_t(int)> draw_formula;
int draw_count = 0;

int16_t word_at(const std::string& bytes, size_t at) {
    const auto low = static_cast<unsigned char>(bytes[at]);
    const auto high = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}
}  // namespace

std::vector<MatrixRecord> read_matrix_records(const std::string& bytes) {
    std::vector<MatrixRecord> records;
    size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 8) {
            ADD_FAILURE() << "key file ends inside a record header at byte " << at;
            return records;
        }
        MatrixRecord r;
        r.rows = word_at(bytes, at);
        r.columns = word_at(bytes, at + 2);
        r.row_width = word_at(bytes, at + 4);
        r.matrix_size = word_at(bytes, at + 6);
        at += 8;
        if (r.matrix_size < 0 || bytes.size() - at < 2 * static_cast<size_t>(r.matrix_size)) {
            ADD_FAILURE() << "key file ends inside the words of record " << records.size();
            return records;
        }
        for (int16_t i = 0; i < r.matrix_size; ++i, at += 2) {
            r.words.push_back(static_cast<uint16_t>(word_at(bytes, at)));
        }
        records.push_back(std::move(r));
    }
    return records;
}

MatrixRecord record_of(const BitMatrix& m) {
    return {m.number_of_rows, m.number_of_columns, m.row_width, m.matrix_size, words_of(m)};
}

bool operator==(const MatrixRecord& a, const MatrixRecord& b) {
    return a.rows == b.rows && a.columns == b.columns && a.row_width == b.row_width &&
           a.matrix_size == b.matrix_size && a.words == b.words;
}

void PrintTo(const MatrixRecord& r, std::ostream* os) {
    *os << r.rows << " x " << r.columns << " (row_width " << r.row_width << ", matrix_size "
        << r.matrix_size << "), words";
    for (const uint16_t w : r.words) {
        *os << ' ' << w;
    }
}

std::vector<uint16_t> words_of(const BitMatrix& m) {
    return std::vector<uint16_t>(m.bm, m.bm + m.matrix_size);
}

std::vector<std::string> blocks_of(const std::string& bytes, int block_bytes) {
    std::vector<std::string> blocks;
    for (size_t at = 0; at < bytes.size(); at += static_cast<size_t>(block_bytes)) {
        std::string block = bytes.substr(at, static_cast<size_t>(block_bytes));
        block.resize(static_cast<size_t>(block_bytes), '\0');
        blocks.push_back(block);
    }
    return blocks;
}

void pack_block(BitMatrix& vector, const std::string& block) {
    vector.reset();
    for (size_t b = 0; b < block.size(); ++b) {
        const auto byte = static_cast<uint16_t>(static_cast<unsigned char>(block[b]));
        vector.bm[b / 2] =
            static_cast<uint16_t>(vector.bm[b / 2] | (b % 2 == 0 ? byte : byte << 8));
    }
}

std::string unpack_block(const BitMatrix& vector, int block_bytes) {
    std::string block;
    for (int b = 0; b < block_bytes; ++b) {
        const uint16_t word = vector.bm[b / 2];
        block.push_back(static_cast<char>(b % 2 == 0 ? word & 0xFF : word >> 8));
    }
    return block;
}

void serve_draws(std::function<int16_t(int)> formula) {
    draw_formula = std::move(formula);
    draw_count = 0;
}

int16_t scripted_draw() { return draw_formula(draw_count++); }

int draws_taken() { return draw_count; }

}  // namespace tembris::testing
