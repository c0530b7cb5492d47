// The framed stream's one decoder: the header first, then the body, whose trailer must agree
// before the plaintext counts. It answers a refusal with the facts of its reason, the kind
// of key included; only the source and the sink throw (a read or write that fails).
#pragma once

#include <cstdint>
#include <functional>

#include "blockio/block_pump.h"
#include "blockio/crc32_functions.h"
#include "blockio/framed_refusals.h"
#include "blockio/lookahead_source.h"

namespace tembris {

// How a framed body is decoded, whatever undoes its blocks.
struct FramedDecoding {
    Crc32Functions crc;
    // Its jobs and buffer size are used; its position and lead are the decoder's own.
    PumpOptions pump;
    // Told the body's bytes decrypted so far, in input order, as buffers go out.
    std::function<void(uint64_t)> progress;
};

// One framed file, decoded in the order every front end needs: the header, refused or
// accepted before any key work; its group count against the key's; then the body through
// the block operation that undoes the encryption (the private key's decryption, or the
// attack's), exactly the plaintext into the sink when accepted. Each step answers the
// verdict so far, and does nothing once it is a refusal.
//
// When the source knows its size (a regular file, bytes in memory) the body's last blocks
// are checked first, so a wrong key is refused before any byte goes out. A body of up to
// one buffer is held whole before any of it is written. Beyond that, plaintext goes out as
// it is decrypted, all but the bytes that may still be completion or trailer: a refusal
// found at the end (damage inside a large body, or any wrong key through a pipe) comes
// after those bytes, and the front end must drop or disown them.
//
// `key` is the kind of key the block operation stands for: a trailer that does not fit is
// refused in its words.
class FramedDecoder {
  public:
    FramedDecoder(LookaheadSource& source, FramedKey key);
    // A source that knows nothing ahead (a pipe).
    FramedDecoder(ByteSource& source, FramedKey key);
    FramedDecoder(const FramedDecoder&) = delete;
    FramedDecoder& operator=(const FramedDecoder&) = delete;

    // Reads the header, the first bytes of the source, once: it must be a framed header,
    // whole, of a version this program reads, and valid. A file that does not start with
    // the magic is not framed, and is refused rather than taken for raw ciphertext (which a
    // plaintext, or a framed file cut at its start, would then decrypt to garbage). Once
    // accepted, the verdict holds the header's version and group count.
    const FramedVerdict& read_header();

    // Refused unless the header's count is `key_groups`, the count of the key at hand: for
    // a front end that checks it before the key's work. The header is read first if need be.
    const FramedVerdict& require_groups(int key_groups);

    // The body through `operation`, once: the header read first if need be, and its count
    // required to be the operation's block.
    const FramedVerdict& decode_body(const BlockOperation& operation, ByteSink& sink,
                                     const FramedDecoding& decoding);

    const FramedVerdict& verdict() const { return verdict_; }

  private:
    ByteSource& source_;
    const LookaheadSource* ahead_;
    FramedVerdict verdict_;
    bool header_read_ = false;
    bool body_decoded_ = false;
};

// The whole framed file at once: header, group count, body.
FramedVerdict decode_framed(LookaheadSource& source, ByteSink& sink,
                            const BlockOperation& operation, FramedKey key,
                            const FramedDecoding& decoding);
FramedVerdict decode_framed(ByteSource& source, ByteSink& sink, const BlockOperation& operation,
                            FramedKey key, const FramedDecoding& decoding);

}  // namespace tembris
