// One block traced through the object's own encryption and decryption, step by step.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bitmatrix/bitmatrix.h"
#include "cipher/crypto.h"

namespace tembris {

// A copy of one working vector as a block operation left it.
struct TracedVector {
    std::string name;
    std::unique_ptr<BitMatrix> bits;
};

// One step of the peeling: column triple n read, decoded, and its row removed.
struct PeelingStep {
    int16_t triple = 0;                  // n
    int16_t slots[3] = {0, 0, 0};        // bits n, a + n, 2a + n as read, after earlier removals
    int16_t offset = 0;                  // the decoded offset o
    int16_t inner_bit = 0;               // bit n of X
    int16_t removed_row = 0;             // 4n + o, a row of key_T_with_noise
    std::unique_ptr<BitMatrix> before;   // intermediate_text as the step reads it, 1 x P
    std::unique_ptr<BitMatrix> removed;  // the row removed, 1 x L
};

// One step of the encryption: row group p of public_key_K, selected by pair p of
// plain_text, added to encrypted_text.
struct EncryptionStep {
    int16_t group = 0;                 // p
    int16_t bits[2] = {0, 0};          // bits 2p and 2p + 1 of plain_text: first, second
    int16_t offset = 0;                // the pair's offset in its row group (pair mapping)
    int16_t selected_row = 0;          // 4p + offset, a row of public_key_K
    std::unique_ptr<BitMatrix> after;  // encrypted_text with the rows of groups 0 ... p, 1 x L
};

class WorkedBlock {
  public:
    // Sets the block with set_plain_text, runs encrypt() and copies the vectors it
    // leaves, then replays the peeling, runs decrypt() and copies what it leaves.
    // `block` holds L / 8 bytes; bytes past them are not read, and missing ones are
    // zero. C keeps the last block's vectors, as after
    // an E and a D of that one block.
    WorkedBlock(Crypto& C, const std::vector<uint8_t>& block);

    const std::vector<uint8_t>& block() const { return block_; }
    // In the order the block passes through them: unpadded_plain_text, plain_text,
    // expanded_text, encrypted_text, reverted_text, intermediate_text (what the peeling
    // leaves), X, X_decoded, resultant_text, decrypted_text.
    const std::vector<TracedVector>& vectors() const { return vectors_; }
    // The traced vector of that name, or null for a name the trace does not hold.
    const BitMatrix* vector(std::string_view name) const;
    // The rows of public_key_K that expanded_text selects, one per row group.
    const std::vector<int16_t>& selected_rows() const { return selected_rows_; }
    // The product expanded_text * public_key_K one row group at a time, p = 0 first.
    const std::vector<EncryptionStep>& encryption_steps() const { return encryption_steps_; }
    const std::vector<PeelingStep>& steps() const { return steps_; }
    // True when the replayed product selected the same rows and left the same
    // encrypted_text as encrypt(), and the replayed peeling the same intermediate_text
    // and X as decrypt().
    bool steps_agree() const { return steps_agree_; }

  private:
    std::vector<uint8_t> block_;
    std::vector<TracedVector> vectors_;
    std::vector<int16_t> selected_rows_;
    std::vector<EncryptionStep> encryption_steps_;
    std::vector<PeelingStep> steps_;
    bool steps_agree_ = false;
};

// The block a report shows when none is given: the first L / 8 bytes of the text
// "TEMBRIS worked block example".
std::vector<uint8_t> default_worked_block(int16_t block_length);

// The bytes of a block written as hex digits (either case, nothing else), or nothing
// when the text is not exactly 2 * `bytes` hex digits.
std::optional<std::vector<uint8_t>> parse_block_hex(std::string_view hex, size_t bytes);

// The block of a key of `block_length` bits from `hex`: the default block when `hex` is
// empty, its bytes when it is exactly the block's hex digits, otherwise nothing.
std::optional<std::vector<uint8_t>> worked_block_of(int16_t block_length, std::string_view hex);

// What a block's hex must be, for the refusals of worked_block_of: "exactly 6 bytes in hex
// (12 hex digits) for 2 groups".
std::string block_hex_needs(int16_t block_length);

// Lower-case hex digits of the bytes.
std::string block_hex(const std::vector<uint8_t>& bytes);

}  // namespace tembris
