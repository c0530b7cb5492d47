// Where the table-driven attack keeps its coordinates and what a table entry holds.
#pragma once

#include "cipher/group_count.h"

namespace tembris::attack_layout {

// The state holds the block's coordinates in the attack's basis, coordinate j at bit
// j % 64 of chunk j / 64: step s of the peeling reads coordinates 2s and 2s + 1. Four
// steps make the 8-bit slot of one table step; eight slots fill a 64-bit chunk. Table
// step m reads byte m % 8 of chunk m / 8.
constexpr int pairs_per_step = 4;
constexpr int slot_bits = 8;
constexpr int slot_values = 1 << slot_bits;
constexpr int slots_per_chunk = 8;

constexpr int steps(int groups) { return block_length_of(groups) / slot_bits; }
constexpr int state_chunks(int groups) { return (block_length_of(groups) + 63) / 64; }
constexpr int block_chunks(int groups) { return (block_length_of(groups) + 63) / 64; }

// Step tables: [step][slot value][entry_words]. An entry is the state chunks to XOR (the
// differences the step's four pairs remove, in coordinates) followed by the block chunks
// to XOR (the four plaintext pairs read). The state part starts at the chunk the step
// reads: for steps of chunk 1 the two state words are swapped, and a kernel swaps its
// state chunks once, before the first of them, so that the chunk it reads is always its
// first (the decryption kernels' convention, so their SIMD forms carry over).
constexpr int entry_words(int groups) { return state_chunks(groups) + block_chunks(groups); }

// Byte tables: [ciphertext byte][value][state_chunks]: the XOR of the coordinate rows of
// the byte's set bits; byte 0's entries also carry the coordinates of the base row.

constexpr int slot_shift(int m) { return slot_bits * (m % slots_per_chunk); }
constexpr int chunk_of_step(int m) { return m / slots_per_chunk; }

// The last step that reads chunk 0; the kernels swap after it when there are two chunks.
constexpr int last_step_of_chunk_0 = slots_per_chunk - 1;

}  // namespace tembris::attack_layout
