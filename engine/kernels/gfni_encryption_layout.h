// The table of the AVX-512 encryption kernel: K linear in the plaintext bits and the
// products of each pair's two bits, as 8 x 8 bit matrices that GF2P8AFFINEQB applies.
#pragma once

#include <cstddef>

#include "cipher/group_count.h"

namespace tembris::gfni_encryption_layout {

// A pair (f, s) selects row R_{f + 2s} of its row group, which is
// R0 ^ f (R1 ^ R0) ^ s (R2 ^ R0) ^ f s (R0 ^ R1 ^ R2 ^ R3): the ciphertext is a constant
// (every group's R0) plus a linear map of the plaintext bits and the pair products.
//
// Eight blocks go at once. Every input stream is one byte of each of the eight blocks,
// repeated in all eight 64-bit lanes of a register (block k at byte k of a lane); lane o
// of an accumulator is ciphertext byte 8 * accumulator + o of the eight blocks, and its
// matrix for the stream is lane o of the stream's matrix register. The streams: the
// plaintext bytes 0 ... B - 1, then the product bytes 0 ... P - 1. Product byte m holds
// the products of byte 2m's pairs at its even bits and those of byte 2m + 1 at its odd
// bits (none past the block).
constexpr int accumulators(int groups) { return (block_bytes_of(groups) + 7) / 8; }
constexpr int product_bytes(int groups) { return (block_bytes_of(groups) + 1) / 2; }
constexpr int streams(int groups) { return block_bytes_of(groups) + product_bytes(groups); }
// Registers holding eight blocks: one for up to 64 bytes, two above.
constexpr int block_registers(int groups) { return (8 * block_bytes_of(groups) + 63) / 64; }

// The table, in 64-byte registers: the constant of each accumulator (lane o: ciphertext
// byte 8a + o of the value-0 rows, in every byte); then per stream its byte-select index
// (byte 8l + k: byte k * B + i of the eight blocks, for stream byte i) and one matrix
// register per accumulator; then the byte-select indices that write the eight blocks back
// from the accumulators, one per block register.
constexpr size_t register_words = 8;
constexpr size_t stream_registers(int groups) { return 1 + size_t(accumulators(groups)); }
constexpr size_t constant_at(int groups, int a) {
    (void)groups;
    return register_words * size_t(a);
}
constexpr size_t stream_at(int groups, int s) {
    return register_words * (size_t(accumulators(groups)) + stream_registers(groups) * size_t(s));
}
constexpr size_t output_at(int groups, int r) {
    return stream_at(groups, streams(groups)) + register_words * size_t(r);
}
constexpr size_t table_words(int groups) { return output_at(groups, block_registers(groups)); }

}  // namespace tembris::gfni_encryption_layout
