// Framed files in the page's memory, through the framed stream's encoder and decoder: the
// bytes `tembris encrypt` writes for a plaintext, and the plaintext `tembris decrypt` gives
// back from them, checked by the trailer. Both run on one job: the page has no threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "blockio/block_pump.h"
#include "blockio/framed_refusals.h"
#include "blockio/lookahead_source.h"
#include "engine/fast_encryption.h"

namespace tembris {

// The framed file of `plain` under the public key the tables hold: header, encrypted
// body, trailer.
std::vector<uint8_t> framed_encryption(const FastEncryptor& engine, const uint8_t* plain,
                                       size_t count);

struct FramedDecryption {
    FramedVerdict verdict;
    std::vector<uint8_t> plain;  // the plaintext, exactly, when accepted
    std::string error;           // one line naming the file, when not
    bool ok() const { return verdict.accepted(); }
};

// The plaintext of the framed file `name` through `decoding` (the private key's
// decryption, or the attack's recovery from a public key), a key of the kind `key`.
FramedDecryption framed_decryption(const std::string& name, const uint8_t* file, size_t count,
                                   const BlockOperation& decoding, FramedKey key);

// Told the bytes done so far, as buffers go out.
using FramedProgress = std::function<void(uint64_t)>;

// The same two through a source and a sink of the caller's (the page's worker reads a
// chosen file a slice at a time, and hands each buffer out as it is made). A refusal found
// at the end of a body larger than a buffer comes after plaintext has gone into `sink`:
// the caller drops it, and offers the output only when the file is accepted.
void framed_encryption(const FastEncryptor& engine, ByteSource& source, ByteSink& sink,
                       const FramedProgress& progress);
FramedDecryption framed_decryption(const std::string& name, LookaheadSource& source, ByteSink& sink,
                                   const BlockOperation& decoding, FramedKey key,
                                   const FramedProgress& progress);

}  // namespace tembris
