// Framed ciphertext: the header check, then the body held back until its trailer agrees.
#include "blockio/framed_decoder.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "blockio/framed_format.h"
#include "cipher/group_count.h"

namespace tembris {

namespace {

// Bytes that hold nothing but zero completion must be zero bytes.
bool all_zero(const uint8_t* bytes, size_t count) {
    return std::all_of(bytes, bytes + count, [](uint8_t b) { return b == 0; });
}

FramedVerdict refused(const FramedVerdict& header, FramedRefusal refusal) {
    FramedVerdict verdict = header;
    verdict.refusal = refusal;
    return verdict;
}

// What a trailer that does not fit means under that key: the attack of a public key is
// refused in words of its own. A trailer that fits (its end mark, and a length that fits
// the body) is all but certainly the right key's: a CRC-32 that disagrees then is damage.
FramedRefusal mismatch_refusal(FramedKey key) {
    return key == FramedKey::public_key ? FramedRefusal::not_made_with_public_key
                                        : FramedRefusal::does_not_decrypt;
}

// With a source that knows its size, its final blocks decide before any plaintext goes
// out whether the trailer fits: a wrong key fails here, damage elsewhere only at the end.
// Completion that is not zero under a trailer that fits waits for the end too, where the
// CRC-32 tells damage from a file made so.
FramedVerdict check_final_blocks(const LookaheadSource& source, const FramedVerdict& header,
                                 const BlockOperation& operation) {
    const std::optional<uint64_t> size = source.known_size();
    if (!size || *size < framed_header_bytes) {
        return header;
    }
    const FramedRefusal mismatch = mismatch_refusal(header.key);
    const size_t bb = operation.block_bytes();
    const uint64_t body = *size - framed_header_bytes;
    if (body % bb != 0) {
        return refused(header, FramedRefusal::not_whole_blocks);
    }
    if (body < framed_trailer_bytes) {
        return refused(header, mismatch);
    }
    // The blocks the trailer ends in.
    const size_t tail =
        static_cast<size_t>(std::min<uint64_t>(body, (framed_trailer_bytes + bb - 1) / bb * bb));
    std::vector<uint8_t> bytes(tail);
    if (!source.read_at(*size - tail, bytes.data(), tail)) {
        return header;  // the stream will report what went wrong
    }
    operation.transform(bytes.data(), bytes.data(), tail / bb);
    const TrailerFields trailer = parse_trailer(bytes.data() + tail - framed_trailer_bytes, body,
                                                bb, static_cast<uint8_t>(header.version));
    return trailer.fits ? header : refused(header, mismatch);
}

// The body's plaintext goes out as it is decrypted, all but the bytes that may still be
// completion or trailer, which are held back until the next buffer comes or the input
// ends. The whole first buffer is held too, so a body of up to one buffer is written
// whole or not at all even when it comes through a pipe; where the source's length says
// that a second buffer follows, the first goes out at once, as it would when the second
// came, and is never copied aside (a second megabyte of pages touched). Each buffer's CRC-32, up to
// the bytes it holds back, is summed on the thread that decrypts it and joined here in
// input order; only the held bytes are summed here.
class FramedDecryptionHook : public PumpHook {
  public:
    FramedDecryptionHook(const FramedVerdict& header, const BlockOperation& operation,
                         const FramedDecoding& decoding, bool hold_first)
        : hold_first_(hold_first),
          verdict_(header),
          decoding_(decoding),
          mismatch_(mismatch_refusal(header.key)),
          block_bytes_(operation.block_bytes()),
          keep_(framed_trailer_bytes + block_bytes_ - 1) {}

    void after(PumpedBuffer& buffer) override {
        buffer.mark =
            buffer.count > keep_ ? decoding_.crc.update(0, buffer.output, buffer.count - keep_) : 0;
    }

    void write(const PumpedBuffer& buffer, ByteSink& sink) override {
        body_ += buffer.count;
        if (buffer.index == 0 && hold_first_) {
            first_.assign(buffer.output, buffer.output + buffer.count);
            first_crc_ = buffer.mark;
        } else {
            if (!first_.empty()) {
                // A second buffer: the first goes out after all, but for its last bytes.
                std::vector<uint8_t> first;
                first.swap(first_);
                pass_on(first.data(), first.size(), first_crc_, sink);
            }
            pass_on(buffer.output, buffer.count, buffer.mark, sink);
        }
        if (decoding_.progress) {
            decoding_.progress(body_);
        }
    }

    // A part block at the end: the body is not whole blocks, and nothing more goes out.
    void close(std::vector<uint8_t>& tail, uint64_t total, size_t block_bytes) override {
        (void)total;
        (void)block_bytes;
        if (!tail.empty()) {
            verdict_.refusal = FramedRefusal::not_whole_blocks;
            tail.clear();
        }
    }

    // Once the pump has ended: the trailer must fit, then the CRC-32 agree and the
    // completion be zero, before the rest goes out.
    FramedVerdict finish(ByteSink& sink) {
        if (!verdict_.accepted()) {
            return verdict_;
        }
        const std::vector<uint8_t>& held = first_.empty() ? held_ : first_;
        if (held.size() < framed_trailer_bytes) {
            return refused(verdict_, mismatch_);
        }
        const TrailerFields trailer =
            parse_trailer(held.data() + held.size() - framed_trailer_bytes, body_, block_bytes_,
                          static_cast<uint8_t>(verdict_.version));
        if (!trailer.fits || trailer.length < written_ ||
            trailer.length - written_ > held.size() - framed_trailer_bytes) {
            return refused(verdict_, mismatch_);
        }
        const auto rest = static_cast<size_t>(trailer.length - written_);
        if (decoding_.crc.update(crc_, held.data(), rest) != trailer.crc) {
            return refused(verdict_, FramedRefusal::damaged_body);
        }
        if (!all_zero(held.data() + rest, held.size() - framed_trailer_bytes - rest)) {
            return refused(verdict_, mismatch_);
        }
        sink.write(held.data(), rest);
        return verdict_;
    }

  private:
    // The held bytes, then `count` more of which the first count - keep have the CRC
    // `crc`: all but the last keep_ of them go out.
    void pass_on(const uint8_t* bytes, size_t count, uint32_t crc, ByteSink& sink) {
        if (count > keep_) {
            out(held_.data(), held_.size(), decoding_.crc.update(crc_, held_.data(), held_.size()),
                sink);
            out(bytes, count - keep_, decoding_.crc.combine(crc_, crc, count - keep_), sink);
            held_.assign(bytes + count - keep_, bytes + count);
            return;
        }
        held_.insert(held_.end(), bytes, bytes + count);
        if (held_.size() > keep_) {
            const size_t excess = held_.size() - keep_;
            out(held_.data(), excess, decoding_.crc.update(crc_, held_.data(), excess), sink);
            held_.erase(held_.begin(), held_.begin() + static_cast<ptrdiff_t>(excess));
        }
    }

    void out(const uint8_t* bytes, size_t count, uint32_t crc, ByteSink& sink) {
        if (count == 0) {
            return;
        }
        sink.write(bytes, count);
        crc_ = crc;
        written_ += count;
    }

    const bool hold_first_;
    FramedVerdict verdict_;
    const FramedDecoding& decoding_;
    const FramedRefusal mismatch_;
    const size_t block_bytes_;
    const size_t keep_;
    std::vector<uint8_t> first_;
    uint32_t first_crc_ = 0;
    std::vector<uint8_t> held_;
    uint64_t body_ = 0;
    uint64_t written_ = 0;
    uint32_t crc_ = 0;
};

}  // namespace

FramedDecoder::FramedDecoder(LookaheadSource& source, FramedKey key)
    : source_(source), ahead_(&source) {
    verdict_.key = key;
}

FramedDecoder::FramedDecoder(ByteSource& source, FramedKey key) : source_(source), ahead_(nullptr) {
    verdict_.key = key;
}

const FramedVerdict& FramedDecoder::read_header() {
    if (header_read_) {
        return verdict_;
    }
    header_read_ = true;
    uint8_t bytes[framed_header_bytes];
    const size_t count = source_.read(bytes, sizeof bytes);
    if (!starts_with_magic(bytes, count)) {
        verdict_.refusal = FramedRefusal::not_framed;
        return verdict_;
    }
    if (count < framed_header_bytes) {
        verdict_.refusal = FramedRefusal::header_cut_short;
        return verdict_;
    }
    const HeaderFields fields = parse_header(bytes, count);
    verdict_.version = fields.version;
    verdict_.groups = fields.groups;
    if (fields.version < oldest_framed_format_version || fields.version > framed_format_version) {
        verdict_.refusal = FramedRefusal::unknown_version;
    } else if (!fields.valid) {
        verdict_.refusal = FramedRefusal::header_not_valid;
    }
    return verdict_;
}

const FramedVerdict& FramedDecoder::require_groups(int key_groups) {
    if (read_header().accepted()) {
        verdict_.key_groups = key_groups;
        if (verdict_.groups != key_groups) {
            verdict_.refusal = FramedRefusal::other_group_count;
        }
    }
    return verdict_;
}

const FramedVerdict& FramedDecoder::decode_body(const BlockOperation& operation, ByteSink& sink,
                                                const FramedDecoding& decoding) {
    const size_t block_bytes = operation.block_bytes();
    if (body_decoded_ ||
        !require_groups(groups_of_block_length(static_cast<int>(8 * block_bytes))).accepted()) {
        return verdict_;
    }
    body_decoded_ = true;
    verdict_.block_bytes = block_bytes;
    if (ahead_ != nullptr) {
        verdict_ = check_final_blocks(*ahead_, verdict_, operation);
        if (!verdict_.accepted()) {
            return verdict_;
        }
    }
    PumpOptions body;
    body.jobs = decoding.pump.jobs;
    body.buffer_bytes = decoding.pump.buffer_bytes;
    body.input_position = framed_header_bytes;
    const std::optional<uint64_t> left = source_.bytes_left();
    const bool second_buffer_follows =
        left && *left > pump_buffer_capacity(block_bytes, body.buffer_bytes);
    FramedDecryptionHook hook(verdict_, operation, decoding, !second_buffer_follows);
    pump_blocks(source_, operation, sink, hook, body);
    verdict_ = hook.finish(sink);
    return verdict_;
}

FramedVerdict decode_framed(LookaheadSource& source, ByteSink& sink,
                            const BlockOperation& operation, FramedKey key,
                            const FramedDecoding& decoding) {
    FramedDecoder decoder(source, key);
    return decoder.decode_body(operation, sink, decoding);
}

FramedVerdict decode_framed(ByteSource& source, ByteSink& sink, const BlockOperation& operation,
                            FramedKey key, const FramedDecoding& decoding) {
    FramedDecoder decoder(source, key);
    return decoder.decode_body(operation, sink, decoding);
}

}  // namespace tembris
