// Reading framed ciphertext on the command line: the framed stream's decoder over a
// command's input, its refusals said as the command line says them.
#pragma once

#include <string>

#include "blockio/block_pump.h"
#include "blockio/framed_decoder.h"
#include "blockio/framed_refusals.h"
#include "cli/input_file.h"
#include "cli/progress.h"
#include "engine/fast_decryption.h"

namespace tembris {

// The command line's message for a refused framed file: the reason with the file's name,
// and the command line's own hint where it has one.
std::string framed_refusal_message(const FramedVerdict& verdict, const std::string& name,
                                   FramedKey key);

// Reads the header, the first bytes of `input`; WorkFailure says why it is refused.
FramedVerdict accept_framed_header(InputFile& input);

// Refuses a header whose group count is not `groups`, the count of the key at hand.
FramedVerdict require_header_groups(const InputFile& input, const FramedVerdict& header,
                                    int groups);

// The body after a header read and accepted. Writes exactly the plaintext, and throws
// WorkFailure unless the trailer agrees. When the input is a regular file its last
// blocks are checked first, so a wrong key is refused before any byte goes out; a body
// of up to one buffer (1 MiB unless `options` say less) is held whole before any of it is
// written. Beyond that, plaintext goes out as it is decrypted, all but the bytes that may
// still be completion or trailer: into a temporary file that a failure drops, while on
// standard output the bytes before a failure found at the end (damage inside a large body
// read from a pipe) stay written, and the status says to discard them.
void decrypt_framed(const FastDecryptor& engine, InputFile& input, ByteSink& output,
                    Progress& progress, const FramedVerdict& header,
                    const PumpOptions& options = {});

// The same for any block operation that undoes encryption (the attack's among them),
// under a key given as `key`.
void decrypt_framed(const BlockOperation& operation, InputFile& input, ByteSink& output,
                    Progress& progress, const FramedVerdict& header, const PumpOptions& options,
                    FramedKey key);

}  // namespace tembris
