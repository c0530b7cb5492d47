// The command line's block loops: raw and framed, each way, through fixed buffers and
// the table-driven engines, with progress.
#pragma once

#include "cipher/crypto.h"
#include "cli/atomic_output.h"
#include "cli/byte_streams.h"
#include "cli/progress.h"

namespace tembris {

// The bytes of the dialogue's E and D: blocks of L/8 bytes, a short final block
// completed with zero bytes.
void encrypt_raw(const Crypto& C, InputFile& input, AtomicOutput& output, Progress& progress);
void decrypt_raw(const Crypto& C, InputFile& input, AtomicOutput& output, Progress& progress);

// The header, then the plaintext, its zero completion and trailer, encrypted.
void encrypt_framed(const Crypto& C, InputFile& input, AtomicOutput& output, Progress& progress);

// The body after a header already read and accepted. Writes exactly the plaintext, and
// throws WorkFailure unless the trailer agrees. When the input is a regular file its
// last blocks are checked first, so a wrong key is refused before any byte goes out; a
// body of up to one buffer (1 MiB) is held whole before any of it is written. Beyond
// that, plaintext goes out as it is decrypted, all but the bytes that may still be
// completion or trailer: into a temporary file that a failure drops, while on standard
// output the bytes before a failure found at the end (damage inside a large body read
// from a pipe) stay written, and the status says to discard them.
void decrypt_framed(const Crypto& C, InputFile& input, AtomicOutput& output, Progress& progress);

}  // namespace tembris
