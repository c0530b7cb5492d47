// The cipher object: one key set and every working vector of one block length.
#pragma once

#include <cstdint>
#include <cstdio>

#include "bitmatrix/bitmatrix.h"
#include "random/library_generator.h"

namespace tembris {

// L = unpadded_length is the block length in bits; P = padded_length is L rounded up
// to a multiple of 6 (P = L for every block of 24 * n bits); a = P / 3.
// Every matrix is made at construction, all zero, and keeps its dimensions and its
// address until the object is destroyed: key files read into the existing matrices.
class Crypto {
  public:
    BitMatrix* public_key_K;             // 2P x L, the public key
    BitMatrix* key_M;                    // L x L, secret invertible matrix
    BitMatrix* key_M_inverse;            // L x L
    BitMatrix* replacement_rows;         // 2P x L, one row per group cancels
    BitMatrix* key_T_with_noise;         // 2P x L: B over A_expanded
    BitMatrix* key_T_replaced;           // 2P x L: replacement_rows XOR key_T_with_noise
    BitMatrix* key_T_to_be_jumbled;      // 2P x L: key_T_replaced * key_M
    BitMatrix* key_Jumble;               // (2L)/4 x 16: word of row i = row group of pair i
    BitMatrix* key_I;                    // L x L: key_M * key_M_inverse, the identity
    BitMatrix* plain_text;               // 1 x P
    BitMatrix* expanded_text;            // 1 x 2P, one set bit per group of four
    BitMatrix* encrypted_text;           // 1 x L
    BitMatrix* intermediate_text;        // 1 x P
    BitMatrix* resultant_text;           // 1 x P
    BitMatrix* decrypted_text;           // 1 x L
    BitMatrix* reverted_text;            // 1 x L: encrypted_text * key_M_inverse
    BitMatrix* Work_M;                   // P x P, work space for key_M
    BitMatrix* Work_A;                   // P/3 x P/3, work space for A
    BitMatrix* A;                        // P/3 x P/3, secret inner invertible matrix
    BitMatrix* A_inverse;                // P/3 x P/3
    BitMatrix* B;                        // (4P)/3 x L, noisy code block
    BitMatrix* A_expanded;               // (2P)/3 x P
    BitMatrix* X;                        // 1 x P/3
    BitMatrix* X_decoded;                // 1 x P/3: X * A_inverse
    BitMatrix* unpadded_plain_text;      // 1 x L, the block as read
    BitMatrix* unpadded_decrypted_text;  // never made: always null
    int16_t padded_length;               // P
    int16_t unpadded_length;             // L

    explicit Crypto(int16_t length);
    ~Crypto();
    Crypto(const Crypto&) = delete;
    Crypto& operator=(const Crypto&) = delete;

    // In-memory block transfer; V must be a 1 x L vector.
    void set_plain_text(const BitMatrix& V);
    void set_encrypted_text(const BitMatrix& V);
    void get_encrypted_text(BitMatrix& V) const;
    void get_decrypted_text(BitMatrix& V) const;

    // Block transfer between byte files and the vectors, and the menu's file commands E
    // and D below: declared here for the dialogue and the Parts' callers, defined by the
    // block layer and the console as thin wrappers over their own free functions
    // (blockio/block_transfer.h, console/file_commands.h), which the pump calls. Only
    // programs that link those layers call them.
    int16_t read_block_of_plain_text(std::FILE* input);
    int16_t read_block_of_encrypted_text(std::FILE* input);
    void write_block_of_decrypted_text(std::FILE* output) const;
    void write_block_of_encrypted_text(std::FILE* output) const;

    // One block: encrypt and expand_text in cipher/encryption.cpp; decrypt and its steps
    // in cipher/decryption.cpp.
    void encrypt();
    void decrypt();
    void expand_text();
    void pad_intermediate_text();
    void deconvolute_text();
    void unjumble();

    // Key generation (cipher/key_assembly.cpp); GENERATE draws from the key phrase.
    void generate_keys(RandomSource specified_rand);
    void GENERATE();

    // The menu's file commands E and D (see the block transfer above).
    void ENCRYPT();
    void DECRYPT();

    // The printouts of L and of the diagnostics, on standard output. Declared here for
    // the dialogue, which calls them on the object; defined by the console as thin
    // wrappers over its own printouts (console/printouts.h), which write to any stream
    // and are what other front ends call. Only programs that link the console call these.
    void show_stuff() const;
    void print_X() const;
    void print_X_decoded() const;
    void print_A() const;
    void print_A_inverse() const;
    void print_A_expanded() const;
    void print_B() const;
    void print_public_key_K() const;
    void print_key_M() const;
    void print_key_M_inverse() const;
    void print_key_I() const;
    void print_replacements_rows() const;
    void print_key_T_with_noise() const;
    void print_key_T_replaced() const;
    void print_key_T_to_be_jumbled() const;
    void print_key_Jumble() const;
    void print_unpadded_plain_text() const;
    void print_plain_text() const;
    void print_expanded_text() const;
    void print_encrypted_text() const;
    void print_intermediate_text() const;
    void print_resultant_text() const;
    void print_decrypted_text() const;
    void print_reverted_text() const;
};

}  // namespace tembris
