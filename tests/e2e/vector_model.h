// A small model, written for the tests alone, that turns the known-answer key files and
// byte files into the matrices and printouts the program must show for them.
#pragma once

#include <string>
#include <vector>

namespace tembris::testing {

// A GF(2) matrix as plain cells, row by row; no packing, so nothing is shared with the
// program's own matrix code.
struct Cells {
    int rows = 0;
    int columns = 0;
    std::vector<std::vector<int>> cell;

    Cells() = default;
    Cells(int r, int c) : rows(r), columns(c), cell(r, std::vector<int>(c, 0)) {}
};

// The matrix records of a key file, in file order (header words low byte first).
std::vector<Cells> records_of(const std::string& file_bytes);

// The words of a record taken whole: row i of key_Jumble is the number J[i].
std::vector<int> jumble_of(const Cells& key_Jumble);

// Gauss-Jordan inverse of a square invertible matrix.
Cells inverse_of(const Cells& m);

// A 1 x (8 * bytes) vector: bit t of byte b is column 8b + t.
Cells vector_of_bytes(const std::string& bytes);

// One set bit per plaintext pair: pair p with first bit f and second bit s sets
// column 4p + f + 2s.
Cells expanded(const Cells& plain);

// v (1 x n) times m (n x k).
Cells product(const Cells& v, const Cells& m);

// Row group J[i] of key_T_to_be_jumbled is row group i of the public key.
Cells unjumbled_rows(const Cells& public_key_K, const std::vector<int>& J);

// Pair J[i] of resultant_text is pair i of the decrypted block.
Cells resultant_of(const Cells& decrypted, const std::vector<int>& J);

// A labelled printout: the label, then every row as a line end and its digits.
std::string printout(const std::string& label, const Cells& m);

// The whole of command L from the eleven matrices it shows.
struct Look {
    Cells key_M, public_key_K, key_M_inverse, key_T_with_noise, key_T_to_be_jumbled;
    Cells plain_text, expanded_text, encrypted_text, reverted_text, resultant_text, decrypted_text;
    std::string text() const;
};

// Command L right after key generation, from a known-answer private-key file:
// every working vector still zero.
Look look_after_key_generation(const std::string& private_key_file);

}  // namespace tembris::testing
