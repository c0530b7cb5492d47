// Where the table-driven decryption keeps its decoding state and what a table entry holds.
#pragma once

#include "cipher/group_count.h"

namespace tembris::decryption_layout {

// The decoding state holds column triple n (bits n, a + n, 2a + n of reverted_text) in
// three adjacent bits, slot 0 lowest. Three triples make the 9-bit slot of one peeling
// step; seven slots fill a 64-bit state chunk (its top bit stays clear). Step m, triples
// 3m, 3m + 1, 3m + 2, reads slot m % 7 of chunk m / 7.
constexpr int triples_per_step = 3;
constexpr int slot_bits = 9;
constexpr int slot_values = 1 << slot_bits;
constexpr int slots_per_chunk = 7;

constexpr int triples(int groups) { return block_length_of(groups) / 3; }  // a = L / 3
constexpr int steps(int groups) {
    return (triples(groups) + triples_per_step - 1) / triples_per_step;
}
constexpr int state_chunks(int groups) {
    return (steps(groups) + slots_per_chunk - 1) / slots_per_chunk;
}
constexpr int block_chunks(int groups) { return (block_length_of(groups) + 63) / 64; }

// Step tables: [step][slot value][entry_words]. An entry is the state chunks to XOR (the
// rows of key_T_with_noise the step removes) followed by the block chunks to XOR (its
// share of the decrypted block). The state part starts at the chunk the step reads: for
// steps of chunk 1 the two state words are swapped, and a kernel swaps its state chunks
// once, before the first of them, so that the chunk it reads is always its first.
constexpr int entry_words(int groups) { return state_chunks(groups) + block_chunks(groups); }

// Byte tables: [ciphertext byte][value][state_chunks], state chunks in natural order.

// Step m's slot within the chunk it reads.
constexpr int slot_shift(int m) { return slot_bits * (m % slots_per_chunk); }

// The last step that reads chunk 0; the kernels swap after it when there are two chunks.
constexpr int last_step_of_chunk_0 = slots_per_chunk - 1;

}  // namespace tembris::decryption_layout
