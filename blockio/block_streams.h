// File encryption and decryption through large fixed buffers and the block tables.
#pragma once

#include <cstddef>
#include <cstdio>

#include "blockio/block_loops.h"
#include "cipher/crypto.h"

namespace tembris {

// The input size the streams read at a time; memory stays near this whatever the file.
constexpr size_t stream_buffer_bytes = size_t{1} << 20;

// How many bytes of a buffer of `buffer_bytes` the streams fill at a time: whole blocks of
// `block_bytes` and, when the buffer holds at least one run of whole blocks that is also
// whole pages, whole pages too. A read or write of whole blocks alone was split by the
// standard library into two calls of the system, and the file's offsets left its pages.
size_t stream_buffer_capacity(size_t block_bytes, size_t buffer_bytes);

// Encrypts the whole of `input` into `output` with the public key in force now, block
// by block of L/8 bytes, the short final block completed with zero bytes: the same bytes
// as read_block_of_plain_text / encrypt / write_block_of_encrypted_text until the read
// returns -1, and the same working vectors afterwards (the last block's, with
// unpadded_plain_text cleared by the final read). A read error ends the input after the
// last whole block: a block cut short by it is left in unpadded_plain_text, neither
// encrypted nor written. After a failed write nothing more is written, but the input is
// still read to its end, so the vectors end the same way. Neither stream is
// closed. Precondition: L is a multiple of 8.
StreamResult fast_encrypt_stream(Crypto& C, std::FILE* input, std::FILE* output,
                                 size_t buffer_bytes = stream_buffer_bytes);

// The mirror of fast_encrypt_stream with the private key in force now: the bytes of
// read_block_of_encrypted_text / decrypt / write_block_of_decrypted_text, and afterwards
// the last block's vectors with encrypted_text cleared.
StreamResult fast_decrypt_stream(Crypto& C, std::FILE* input, std::FILE* output,
                                 size_t buffer_bytes = stream_buffer_bytes);

}  // namespace tembris
