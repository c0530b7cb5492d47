// A small model, written for the tests alone, of what the known answers imply.
#include "vector_model.h"

#include <stdexcept>
#include <utility>

namespace tembris::testing {

namespace {
int word_at(const std::string& bytes, size_t& at) {
    if (at + 2 > bytes.size()) {
        throw std::runtime_error("key file ends inside a word");
    }
    const int low = static_cast<unsigned char>(bytes[at]);
    const int high = static_cast<unsigned char>(bytes[at + 1]);
    at += 2;
    return low | (high << 8);
}
}  // namespace

std::vector<Cells> records_of(const std::string& file_bytes) {
    std::vector<Cells> records;
    size_t at = 0;
    while (at < file_bytes.size()) {
        const int rows = word_at(file_bytes, at);
        const int columns = word_at(file_bytes, at);
        const int row_width = word_at(file_bytes, at);
        const int size = word_at(file_bytes, at);
        if (row_width != (columns + 15) / 16 || size != rows * row_width) {
            throw std::runtime_error("record header is inconsistent");
        }
        Cells m(rows, columns);
        std::vector<int> words;
        for (int k = 0; k < size; ++k) {
            words.push_back(word_at(file_bytes, at));
        }
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                m.cell[r][c] = (words[r * row_width + c / 16] >> (c % 16)) & 1;
            }
        }
        records.push_back(std::move(m));
    }
    return records;
}

std::vector<int> jumble_of(const Cells& key_Jumble) {
    std::vector<int> J;
    for (int r = 0; r < key_Jumble.rows; ++r) {
        int word = 0;
        for (int c = 0; c < key_Jumble.columns; ++c) {
            word |= key_Jumble.cell[r][c] << c;
        }
        J.push_back(word);
    }
    return J;
}

Cells inverse_of(const Cells& m) {
    const int n = m.rows;
    Cells left = m;
    Cells right(n, n);
    for (int i = 0; i < n; ++i) {
        right.cell[i][i] = 1;
    }
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        while (pivot < n && left.cell[pivot][col] == 0) {
            ++pivot;
        }
        if (pivot == n) {
            throw std::runtime_error("matrix is singular");
        }
        std::swap(left.cell[pivot], left.cell[col]);
        std::swap(right.cell[pivot], right.cell[col]);
        for (int r = 0; r < n; ++r) {
            if (r != col && left.cell[r][col] == 1) {
                for (int c = 0; c < n; ++c) {
                    left.cell[r][c] ^= left.cell[col][c];
                    right.cell[r][c] ^= right.cell[col][c];
                }
            }
        }
    }
    return right;
}

Cells vector_of_bytes(const std::string& bytes) {
    Cells v(1, static_cast<int>(bytes.size()) * 8);
    for (size_t b = 0; b < bytes.size(); ++b) {
        for (int t = 0; t < 8; ++t) {
            v.cell[0][b * 8 + t] = (static_cast<unsigned char>(bytes[b]) >> t) & 1;
        }
    }
    return v;
}

Cells expanded(const Cells& plain) {
    Cells e(1, plain.columns * 2);
    for (int p = 0; p < plain.columns / 2; ++p) {
        const int offset = plain.cell[0][2 * p] + 2 * plain.cell[0][2 * p + 1];
        e.cell[0][4 * p + offset] = 1;
    }
    return e;
}

Cells product(const Cells& v, const Cells& m) {
    Cells out(1, m.columns);
    for (int r = 0; r < m.rows; ++r) {
        if (v.cell[0][r] == 1) {
            for (int c = 0; c < m.columns; ++c) {
                out.cell[0][c] ^= m.cell[r][c];
            }
        }
    }
    return out;
}

Cells unjumbled_rows(const Cells& public_key_K, const std::vector<int>& J) {
    Cells t(public_key_K.rows, public_key_K.columns);
    for (size_t i = 0; i < J.size(); ++i) {
        for (int o = 0; o < 4; ++o) {
            t.cell[4 * J[i] + o] = public_key_K.cell[4 * i + o];
        }
    }
    return t;
}

Cells resultant_of(const Cells& decrypted, const std::vector<int>& J) {
    Cells r(1, decrypted.columns);
    for (size_t i = 0; i < J.size(); ++i) {
        r.cell[0][2 * J[i]] = decrypted.cell[0][2 * i];
        r.cell[0][2 * J[i] + 1] = decrypted.cell[0][2 * i + 1];
    }
    return r;
}

std::string printout(const std::string& label, const Cells& m) {
    std::string text = label;
    for (const auto& row : m.cell) {
        text += '\n';
        for (const int bit : row) {
            text += bit == 1 ? '1' : '0';
        }
    }
    return text;
}

std::string Look::text() const {
    return printout("\nkey_M is", key_M) + printout("\npublic_key_K is", public_key_K) +
           printout("\nkey_M_inverse is", key_M_inverse) +
           printout("\nkey_T_with_noise is", key_T_with_noise) +
           printout("\nkey_T_to_be_jumbled is", key_T_to_be_jumbled) +
           printout("\nplain_text is", plain_text) + printout("\nexpanded_text is", expanded_text) +
           printout("\nencrypted_text is", encrypted_text) +
           printout("\nreverted_text is", reverted_text) +
           printout("\nresultant_text is", resultant_text) +
           printout("\ndecrypted_text is", decrypted_text);
}

Look look_after_key_generation(const std::string& private_key_file) {
    const std::vector<Cells> records = records_of(private_key_file);
    if (records.size() != 4) {
        throw std::runtime_error("a private-key file holds four records");
    }
    const Cells& K = records[0];
    const int L = K.columns;
    Look look;
    look.public_key_K = K;
    look.key_M_inverse = records[1];
    look.key_M = inverse_of(records[1]);
    look.key_T_with_noise = records[2];
    look.key_T_to_be_jumbled = unjumbled_rows(K, jumble_of(records[3]));
    look.plain_text = Cells(1, L);
    look.expanded_text = Cells(1, 2 * L);
    look.encrypted_text = Cells(1, L);
    look.reverted_text = Cells(1, L);
    look.resultant_text = Cells(1, L);
    look.decrypted_text = Cells(1, L);
    return look;
}

}  // namespace tembris::testing
