// Reading framed ciphertext: the header first, then the body, whose trailer must agree
// before the plaintext counts.
#pragma once

#include <string>

#include "blockio/block_pump.h"
#include "blockio/framed_format.h"
#include "cipher/fast_decryption.h"
#include "cli/input_file.h"
#include "cli/progress.h"

namespace tembris {

// Reads the header, the first bytes of `input`. It must be a framed header, whole, of a
// version this program reads and valid, or WorkFailure says which of these it is not: a
// file that does not start with the magic is not framed, and is refused rather than
// taken for raw ciphertext (which a plaintext, or a framed file cut at its start, would
// then decrypt to garbage).
HeaderFields read_framed_header(InputFile& input);

// Refuses a header whose group count is not `groups`, the count of the key at hand.
void require_header_groups(const InputFile& input, const HeaderFields& header, int groups);

// The body after a header read and accepted; its `version` says how the trailer ends.
// Writes exactly the plaintext, and throws
// WorkFailure unless the trailer agrees. When the input is a regular file its last
// blocks are checked first, so a wrong key is refused before any byte goes out; a body
// of up to one buffer (1 MiB unless `options` say less) is held whole before any of it is
// written. Beyond that, plaintext goes out as it is decrypted, all but the bytes that may still be
// completion or trailer: into a temporary file that a failure drops, while on standard output the
// bytes before a failure found at the end (damage inside a large body read from a pipe)
// stay written, and the status says to discard them.
void decrypt_framed(const FastDecryptor& engine, InputFile& input, ByteSink& output,
                    Progress& progress, uint8_t version, const PumpOptions& options = {});

// The same for any block operation that undoes encryption (the attack's among them):
// `mismatch` is the whole message when the trailer does not agree.
void decrypt_framed(const BlockOperation& operation, InputFile& input, ByteSink& output,
                    Progress& progress, uint8_t version, const PumpOptions& options,
                    const std::string& mismatch);

}  // namespace tembris
