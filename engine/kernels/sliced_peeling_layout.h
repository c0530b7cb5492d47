// Where the AVX-512 peeling kernels find their start, their program and their scratch.
#pragma once

#include <cstddef>

#include "cipher/group_count.h"

namespace tembris::sliced_peeling_layout {

// 512 blocks a run: bit 8g + q of a 512-bit register is block 8g + q of the run.
constexpr int run_blocks = 512;
// State chunks in use: the second only from 3 groups on.
constexpr int chunks(int groups) { return groups >= 3 ? 2 : 1; }
// Registers of eight blocks: one up to 64 bytes, two above.
constexpr int block_registers(int groups) { return (8 * block_bytes_of(groups) + 63) / 64; }

// The table, in 64-byte registers:
// - the start's constant, one register per chunk: lane o holds state byte 8c + o in all
//   eight bytes;
// - per ciphertext byte i: its byte-select index (byte 8l + m: byte (7 - m) * B + i of
//   eight blocks, so that lane o of the start is state byte o of blocks 7 ... 0) and one
//   register of 8 x 8 matrices per chunk (lane o: state byte 8c + o);
// - the byte-select indices that write eight blocks back from their byte-transposed form
//   (byte q of the eight blocks: block q / B, byte c = q % B, from byte 64 (c / 8) +
//   8 (c % 8) + q / B of the two registers), one per block register;
// - the program, 32-bit words: per step, per bit it reads, the bit's scratch offset, the
//   count of its terms and the terms; then per block bit the count of its terms and the
//   terms. A term is a byte offset into the slots: slot register 0 is all ones, step s's
//   slot k is register 8 (s + 1) + k.
constexpr size_t register_words = 8;
constexpr size_t start_stream_registers(int groups) { return 1 + size_t(chunks(groups)); }
constexpr size_t first_stream(int groups) { return size_t(chunks(groups)); }
constexpr size_t first_output(int groups) {
    return first_stream(groups) + start_stream_registers(groups) * size_t(block_bytes_of(groups));
}
constexpr size_t first_program_word(int groups) {
    return register_words * (first_output(groups) + size_t(block_registers(groups)));
}

// A bit's register in the transposed state: the 64 x 64 byte transpose leaves row
// 8Y + y of a chunk in register 8y + Y.
constexpr int state_register(int bit) {
    const int in_chunk = bit % 64;
    return 64 * (bit / 64) + 8 * (in_chunk % 8) + in_chunk / 8;
}

}  // namespace tembris::sliced_peeling_layout
