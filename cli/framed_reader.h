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
// and the hint about --raw after a file that is not framed.
std::string framed_refusal_message(const FramedVerdict& verdict, const std::string& name);

// A command's framed input, under a key of the kind `key`. Each step throws WorkFailure
// with the refusal, and does nothing after one.
class FramedInput {
  public:
    FramedInput(InputFile& input, FramedKey key);

    // The header, the first bytes of the input: read before any key work and before the
    // output is begun, so that a file that is no framed file leaves both undone.
    const FramedVerdict& accept_header();

    // The header's count must be `groups`, the count of the key given, before the key's
    // work.
    void require_groups(int groups);

    // The body through `operation`. Writes exactly the plaintext, and throws WorkFailure
    // unless the trailer and the CRC-32 agree. When the input is a regular file its last
    // blocks are checked first, so a wrong key is refused before any byte goes out; a body
    // of up to one buffer (1 MiB unless `options` say less) is held whole before any of it
    // is written. Beyond that, plaintext goes out as it is decrypted, all but the bytes
    // that may still be completion or trailer: into a temporary file that a failure drops,
    // while on standard output the bytes before a failure found at the end (damage inside a
    // large body, or a wrong key through a pipe) stay written, and the status says to
    // discard them.
    void decrypt(const BlockOperation& operation, ByteSink& output, Progress& progress,
                 const PumpOptions& options = {});

  private:
    void refuse_unless_accepted(const FramedVerdict& verdict) const;

    InputFile& input_;
    FramedDecoder decoder_;
};

// The whole framed input under a key set's decryption: header, count and body.
void decrypt_framed(const FastDecryptor& engine, InputFile& input, ByteSink& output,
                    Progress& progress, const PumpOptions& options = {});

}  // namespace tembris
