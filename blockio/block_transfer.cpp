// Block transfer: one block of L/8 bytes between a byte file and a 1 x L vector.
#include "blockio/block_transfer.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "blockio/byte_packing.h"
#include "cipher/crypto.h"
#include "platform/process_end.h"

namespace tembris {

namespace {

// The two halves of the "not whole bytes" text, which differ a little per operation.
struct TransferTexts {
    const char* first_piece;
    const char* second_piece;
};

constexpr TransferTexts read_plain_texts{"read_block_of_plain_text currently only deals with",
                                         "byte FILES\n"};
constexpr TransferTexts read_encrypted_texts{"read_block_of_encrypted_text currently only deals",
                                             "with byte FILES\n"};
constexpr TransferTexts write_decrypted_texts{"write_block_of_decrypted_text currently only deals ",
                                              "with byte FILES\n"};
constexpr TransferTexts write_encrypted_texts{"write_block_of_encrypted_text currently only deals",
                                              "with byte FILES\n"};

// A block is a whole number of bytes of a vector that has columns at all.
void check_block_vector(const BitMatrix& vector, const TransferTexts& texts) {
    if (vector.number_of_columns == 0) {
        std::fputs("Crypto object not initialize properly\n", stderr);
        end_process(253);
    }
    if (vector.number_of_columns % BITSPERBYTE != 0) {
        std::fputs(texts.first_piece, stderr);
        std::fputs(texts.second_piece, stderr);
        end_process(253);
    }
}

// The bytes are packed as byte_packing.h states. A read error ends the block as end of
// file does; the file commands ask the stream which it was.
int16_t read_block(std::FILE* input, BitMatrix& vector, const TransferTexts& texts) {
    check_block_vector(vector, texts);
    const auto n = static_cast<size_t>(vector.number_of_columns / BITSPERBYTE);
    std::vector<uint8_t> bytes(n);
    size_t got = 0;
    while (got < n) {
        const int byte = std::getc(input);
        if (byte == EOF) {
            break;
        }
        bytes[got++] = static_cast<uint8_t>(byte);
    }
    bytes_to_vector(bytes.data(), got, vector);
    if (got == n) {
        return static_cast<int16_t>(n);
    }
    return got == 0 ? int16_t{-1} : int16_t{0};
}

// Writes exactly L/8 bytes; for odd counts the last word's high byte stays behind.
// A failed byte write leaves the stream's error indicator set for the caller to see.
void write_block(std::FILE* output, const BitMatrix& vector, const TransferTexts& texts) {
    check_block_vector(vector, texts);
    const auto n = static_cast<size_t>(vector.number_of_columns / BITSPERBYTE);
    std::vector<uint8_t> bytes(n);
    vector_to_bytes(vector, n, bytes.data());
    for (const uint8_t byte : bytes) {
        if (std::fputc(byte, output) == EOF) {
            return;
        }
    }
}

}  // namespace

int16_t read_block_of_plain_text(Crypto& C, std::FILE* input) {
    return read_block(input, *C.unpadded_plain_text, read_plain_texts);
}

int16_t read_block_of_encrypted_text(Crypto& C, std::FILE* input) {
    return read_block(input, *C.encrypted_text, read_encrypted_texts);
}

void write_block_of_decrypted_text(const Crypto& C, std::FILE* output) {
    write_block(output, *C.decrypted_text, write_decrypted_texts);
}

void write_block_of_encrypted_text(const Crypto& C, std::FILE* output) {
    write_block(output, *C.encrypted_text, write_encrypted_texts);
}

// The object's own operations, for the dialogue and the Parts' callers.
int16_t Crypto::read_block_of_plain_text(std::FILE* input) {
    return tembris::read_block_of_plain_text(*this, input);
}

int16_t Crypto::read_block_of_encrypted_text(std::FILE* input) {
    return tembris::read_block_of_encrypted_text(*this, input);
}

void Crypto::write_block_of_decrypted_text(std::FILE* output) const {
    tembris::write_block_of_decrypted_text(*this, output);
}

void Crypto::write_block_of_encrypted_text(std::FILE* output) const {
    tembris::write_block_of_encrypted_text(*this, output);
}

}  // namespace tembris
