// Framed ciphertext: the header check, then the body held back until its trailer agrees.
#include "cli/framed_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "blockio/framed_format.h"
#include "blockio/table_operations.h"
#include "cli/block_pumps.h"
#include "cli/failures.h"
#include "cli/framed_crc.h"

namespace tembris {

namespace {

std::string does_not_decrypt(const InputFile& input) {
    return input.name() + " does not decrypt under this key (wrong phrase or group count?)";
}

std::string not_whole_blocks(const InputFile& input, size_t block_bytes) {
    return input.name() + " is damaged: its encrypted body is not a whole number of " +
           std::to_string(block_bytes) + "-byte blocks";
}

// Bytes that hold nothing but zero completion must be zero bytes.
bool all_zero(const uint8_t* bytes, size_t count) {
    return std::all_of(bytes, bytes + count, [](uint8_t b) { return b == 0; });
}

// With a regular file, its final blocks decide before any plaintext goes out whether
// the trailer can agree: a wrong key fails here, damage elsewhere only at the end.
void check_final_blocks(const BlockOperation& operation, const InputFile& input, uint8_t version,
                        const std::string& mismatch) {
    const std::optional<uint64_t> size = input.regular_size();
    if (!size || *size < framed_header_bytes) {
        return;
    }
    const size_t bb = operation.block_bytes();
    const uint64_t body = *size - framed_header_bytes;
    if (body % bb != 0 || body < framed_trailer_bytes) {
        throw WorkFailure(body % bb != 0 ? not_whole_blocks(input, bb) : mismatch);
    }
    const size_t tail = static_cast<size_t>(
        std::min<uint64_t>(body, (framed_trailer_bytes + 2 * bb - 2) / bb * bb));
    std::vector<uint8_t> bytes(tail);
    if (!input.read_at(*size - tail, bytes.data(), tail)) {
        return;  // the pump will report what went wrong
    }
    operation.transform(bytes.data(), bytes.data(), tail / bb);
    const TrailerFields trailer =
        parse_trailer(bytes.data() + tail - framed_trailer_bytes, body, bb, version);
    if (!trailer.fits) {
        throw WorkFailure(mismatch);
    }
    const uint64_t completion = body - framed_trailer_bytes - trailer.length;
    if (!all_zero(bytes.data() + tail - framed_trailer_bytes - completion,
                  static_cast<size_t>(completion))) {
        throw WorkFailure(mismatch);
    }
}

// The body's plaintext goes out as it is decrypted, all but the bytes that may still be
// completion or trailer, which are held back until the next buffer comes or the input
// ends. The whole first buffer is held too, so a body of up to one buffer is written
// whole or not at all even when it comes through a pipe. Each buffer's CRC-32, up to
// the bytes it holds back, is summed on the thread that decrypts it and joined here in
// input order; only the held bytes are summed here.
class FramedDecryptionHook : public ProgressHook {
  public:
    FramedDecryptionHook(const InputFile& input, Progress& progress, size_t block_bytes,
                         uint8_t version, std::string mismatch)
        : ProgressHook(progress),
          input_(input),
          mismatch_(std::move(mismatch)),
          block_bytes_(block_bytes),
          version_(version),
          keep_(framed_trailer_bytes + block_bytes - 1) {}

    void after(PumpedBuffer& buffer) override {
        buffer.marks[0] =
            buffer.count > keep_ ? crc32_of(0, buffer.output, buffer.count - keep_) : 0;
    }

    void write(const PumpedBuffer& buffer, ByteSink& sink) override {
        body_ += buffer.count;
        if (buffer.index == 0) {
            first_.assign(buffer.output, buffer.output + buffer.count);
            first_crc_ = buffer.marks[0];
        } else {
            if (!first_.empty()) {
                // A second buffer: the first goes out after all, but for its last bytes.
                std::vector<uint8_t> first;
                first.swap(first_);
                pass_on(first.data(), first.size(), first_crc_, sink);
            }
            pass_on(buffer.output, buffer.count, buffer.marks[0], sink);
        }
        progress().advance(body_);
    }

    void close(std::vector<uint8_t>& tail, uint64_t total, size_t block_bytes) override {
        (void)total;
        if (!tail.empty()) {
            throw WorkFailure(not_whole_blocks(input_, block_bytes));
        }
    }

    // Once the pump has ended: the trailer must agree before the rest goes out.
    void finish(ByteSink& sink) {
        const std::vector<uint8_t>& held = first_.empty() ? held_ : first_;
        if (held.size() < framed_trailer_bytes) {
            throw WorkFailure(mismatch_);
        }
        const TrailerFields trailer = parse_trailer(
            held.data() + held.size() - framed_trailer_bytes, body_, block_bytes_, version_);
        if (!trailer.fits || trailer.length < written_) {
            throw WorkFailure(mismatch_);
        }
        const auto rest = static_cast<size_t>(trailer.length - written_);
        if (rest > held.size() - framed_trailer_bytes ||
            !all_zero(held.data() + rest, held.size() - framed_trailer_bytes - rest)) {
            throw WorkFailure(mismatch_);
        }
        if (crc32_of(crc_, held.data(), rest) != trailer.crc) {
            throw WorkFailure(mismatch_);
        }
        sink.write(held.data(), rest);
    }

  private:
    // The held bytes, then `count` more of which the first count - keep have the CRC
    // `crc`: all but the last keep_ of them go out.
    void pass_on(const uint8_t* bytes, size_t count, uint32_t crc, ByteSink& sink) {
        if (count > keep_) {
            out(held_.data(), held_.size(), crc32_of(crc_, held_.data(), held_.size()), sink);
            out(bytes, count - keep_, crc32_joined(crc_, crc, count - keep_), sink);
            held_.assign(bytes + count - keep_, bytes + count);
            return;
        }
        held_.insert(held_.end(), bytes, bytes + count);
        if (held_.size() > keep_) {
            const size_t excess = held_.size() - keep_;
            out(held_.data(), excess, crc32_of(crc_, held_.data(), excess), sink);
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

    const InputFile& input_;
    const std::string mismatch_;  // the message when the trailer does not agree
    const size_t block_bytes_;
    const uint8_t version_;
    const size_t keep_;
    std::vector<uint8_t> first_;
    uint32_t first_crc_ = 0;
    std::vector<uint8_t> held_;
    uint64_t body_ = 0;
    uint64_t written_ = 0;
    uint32_t crc_ = 0;
};

}  // namespace

HeaderFields read_framed_header(InputFile& input) {
    uint8_t header[framed_header_bytes];
    const size_t count = input.read(header, sizeof header);
    if (!starts_with_magic(header, count)) {
        throw WorkFailure(
            input.name() +
            " is not a framed TEMBRIS file (use --raw for the dialogue's ciphertext)");
    }
    const HeaderFields fields = parse_header(header, count);
    if (count < framed_header_bytes) {
        throw WorkFailure(input.name() + " is damaged: its framed header is cut short");
    }
    if (fields.version < oldest_framed_format_version || fields.version > framed_format_version) {
        throw WorkFailure(input.name() + " is framed in format version " +
                          std::to_string(fields.version) + ", which this tembris cannot read");
    }
    if (!fields.valid) {
        throw WorkFailure(input.name() + " is damaged: its framed header is not valid");
    }
    return fields;
}

void require_header_groups(const InputFile& input, const HeaderFields& header, int groups) {
    if (header.groups != groups) {
        throw WorkFailure(input.name() + " was encrypted for " + std::to_string(header.groups) +
                          " groups, not " + std::to_string(groups));
    }
}

void decrypt_framed(const FastDecryptor& engine, InputFile& input, ByteSink& output,
                    Progress& progress, uint8_t version, const PumpOptions& options) {
    decrypt_framed(TableDecryption(engine), input, output, progress, version, options,
                   does_not_decrypt(input));
}

void decrypt_framed(const BlockOperation& operation, InputFile& input, ByteSink& output,
                    Progress& progress, uint8_t version, const PumpOptions& options,
                    const std::string& mismatch) {
    check_final_blocks(operation, input, version, mismatch);
    PumpOptions body;
    body.jobs = options.jobs;
    body.buffer_bytes = options.buffer_bytes;
    body.input_position = framed_header_bytes;
    FramedDecryptionHook hook(input, progress, operation.block_bytes(), version, mismatch);
    pump_blocks(input, operation, output, hook, body);
    hook.finish(output);
}

}  // namespace tembris
