// The command line's block loops through fixed buffers and the table-driven engines,
// with progress: raw both ways, and the framed form's encryption.
#pragma once

#include "blockio/block_streams.h"
#include "cipher/fast_decryption.h"
#include "cipher/fast_encryption.h"
#include "cli/byte_streams.h"
#include "cli/progress.h"

namespace tembris {

// The bytes of the dialogue's E and D: blocks of L/8 bytes, a short final block
// completed with zero bytes.
void encrypt_raw(const FastEncryptor& engine, InputFile& input, ByteSink& output,
                 Progress& progress, size_t buffer_bytes = stream_buffer_bytes);
void decrypt_raw(const FastDecryptor& engine, InputFile& input, ByteSink& output,
                 Progress& progress, size_t buffer_bytes = stream_buffer_bytes);

// The header, then the plaintext, its zero completion and trailer, encrypted.
void encrypt_framed(const FastEncryptor& engine, InputFile& input, ByteSink& output,
                    Progress& progress, size_t buffer_bytes = stream_buffer_bytes);

}  // namespace tembris
