// The framed stream's one decoder: the header first, then the body, whose trailer must agree
// before the plaintext counts. It answers a refusal with the facts of its reason; only the
// source and the sink throw (a read or write that fails).
#pragma once

#include <cstdint>
#include <functional>

#include "blockio/block_pump.h"
#include "blockio/crc32_functions.h"
#include "blockio/framed_refusals.h"
#include "blockio/lookahead_source.h"

namespace tembris {

// Reads the header, the first bytes of `source`: it must be a framed header, whole, of a
// version this program reads, and valid. A file that does not start with the magic is
// not framed, and is refused rather than taken for raw ciphertext (which a plaintext, or a
// framed file cut at its start, would then decrypt to garbage). Once accepted, the verdict
// holds the header's version and group count.
FramedVerdict read_framed_header(ByteSource& source);

// The verdict of an accepted header for a key of `key_groups` groups: refused unless the
// header's count is the key's.
FramedVerdict check_header_groups(const FramedVerdict& header, int key_groups);

// How the key that undoes the encryption was given: by a key set (a phrase), a private-key
// file, or a public key through the attack.
enum class FramedKey { key_set, private_key, public_key };

// What a trailer that does not agree means under that key: the attack of a public key is
// refused in words of its own.
FramedRefusal mismatch_refusal(FramedKey key);

struct FramedDecoding {
    // Undoes encryption block by block: the private key's decryption, or the attack's.
    const BlockOperation* operation = nullptr;
    // What a trailer that does not agree means under that operation.
    FramedRefusal mismatch = FramedRefusal::does_not_decrypt;
    Crc32Functions crc;
    // Its jobs and buffer size are used; its position and lead are the decoder's own.
    PumpOptions pump;
    // Told the body's bytes decrypted so far, in input order, as buffers go out.
    std::function<void(uint64_t)> progress;
};

// The body after a header read and accepted (`header`, whose version says how the trailer
// ends), through `decoding.operation` into `sink`: exactly the plaintext when accepted.
// When `source` knows its size (a regular file, bytes in memory) its last blocks are
// checked first, so a wrong key is refused before any byte goes out. A body of up to one
// buffer is held whole before any of it is written. Beyond that, plaintext goes out as it
// is decrypted, all but the bytes that may still be completion or trailer: a refusal found
// at the end (damage inside a large body read from a pipe) comes after those bytes, and the
// front end must drop or disown them.
FramedVerdict decode_framed_body(LookaheadSource& source, ByteSink& sink,
                                 const FramedVerdict& header, const FramedDecoding& decoding);
// The same from a source that knows nothing ahead (a pipe).
FramedVerdict decode_framed_body(ByteSource& source, ByteSink& sink, const FramedVerdict& header,
                                 const FramedDecoding& decoding);

}  // namespace tembris
