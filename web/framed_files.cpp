// Framed encryption and decryption of whole files held in memory.
#include "web/framed_files.h"

#include <algorithm>
#include <cstring>

#include "blockio/framed_format.h"
#include "blockio/table_operations.h"
#include "web/crc32.h"

namespace tembris {

namespace {

class MemorySource : public ByteSource {
  public:
    MemorySource(const uint8_t* bytes, size_t count) : bytes_(bytes), left_(count) {}
    size_t read(uint8_t* bytes, size_t count) override {
        const size_t n = std::min(count, left_);
        // The empty plaintext has no bytes at all: nothing to copy, and no pointer to copy from.
        if (n == 0) {
            return 0;
        }
        std::memcpy(bytes, bytes_, n);
        bytes_ += n;
        left_ -= n;
        return n;
    }

  private:
    const uint8_t* bytes_;
    size_t left_;
};

class MemorySink : public ByteSink {
  public:
    void write(const uint8_t* bytes, size_t count) override {
        bytes_.insert(bytes_.end(), bytes, bytes + count);
    }
    std::vector<uint8_t>& bytes() { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

// The CRC-32 of the plaintext, buffer by buffer in input order (one job), and the trailer
// encrypted with the last part block and its zero completion.
class FramedEncryptionHook : public PumpHook {
  public:
    void write(const PumpedBuffer& buffer, ByteSink& sink) override {
        crc_ = page_crc32(crc_, buffer.input, buffer.count);
        PumpHook::write(buffer, sink);
    }

    void close(std::vector<uint8_t>& tail, uint64_t total, size_t block_bytes) override {
        crc_ = page_crc32(crc_, tail.data(), tail.size());
        tail.resize(tail.size() + completion_bytes(total, block_bytes), 0);
        const FramedTrailer trailer = build_trailer(total, crc_);
        tail.insert(tail.end(), trailer.begin(), trailer.end());
    }

  private:
    uint32_t crc_ = 0;
};

}  // namespace

std::vector<uint8_t> framed_encryption(const FastEncryptor& engine, const uint8_t* plain,
                                       size_t count) {
    PumpOptions options;
    const FramedHeader header = build_header(engine.block_bytes() / 3);
    options.lead.assign(header.begin(), header.end());
    MemorySource source(plain, count);
    MemorySink sink;
    FramedEncryptionHook hook;
    pump_blocks(source, TableEncryption(engine), sink, hook, options);
    return std::move(sink.bytes());
}

FramedDecryption framed_decryption(const std::string& name, const uint8_t* file, size_t count,
                                   int groups, const BlockOperation& decoding,
                                   const std::string& wrong_key) {
    FramedDecryption result;
    if (!starts_with_magic(file, count)) {
        result.error = name + " is not a framed TEMBRIS file";
        return result;
    }
    if (count < framed_header_bytes) {
        result.error = name + " is damaged: its framed header is cut short";
        return result;
    }
    const HeaderFields header = parse_header(file, count);
    if (!header.valid) {
        const int version = file[framed_magic_bytes];
        result.error = version < oldest_framed_format_version || version > framed_format_version
                           ? name + " is framed in format version " + std::to_string(version) +
                                 ", which this page cannot read"
                           : name + " is damaged: its framed header is not valid";
        return result;
    }
    if (header.groups != groups) {
        result.error = name + " was encrypted for " + std::to_string(header.groups) +
                       (header.groups == 1 ? " group" : " groups") + ", not " +
                       std::to_string(groups);
        return result;
    }
    const size_t block_bytes = decoding.block_bytes();
    const size_t body = count - framed_header_bytes;
    if (body % block_bytes != 0) {
        result.error = name + " is damaged: its encrypted body is not a whole number of " +
                       std::to_string(block_bytes) + "-byte blocks";
        return result;
    }
    if (body < framed_trailer_bytes) {
        result.error = name + " is damaged: it is too short to hold its trailer";
        return result;
    }
    // Whole blocks only, so the pump leaves no tail to complete.
    MemorySource source(file + framed_header_bytes, body);
    MemorySink sink;
    PumpHook hook;
    PumpOptions options;
    options.input_position = framed_header_bytes;
    pump_blocks(source, decoding, sink, hook, options);
    std::vector<uint8_t>& plain = sink.bytes();
    const TrailerFields trailer = parse_trailer(plain.data() + body - framed_trailer_bytes, body,
                                                block_bytes, static_cast<uint8_t>(header.version));
    // As decrypt checks it: the completion between the plaintext and the trailer is zero.
    const auto completion_is_zero = [&] {
        return std::all_of(plain.begin() + static_cast<std::ptrdiff_t>(trailer.length),
                           plain.end() - framed_trailer_bytes, [](uint8_t b) { return b == 0; });
    };
    if (!trailer.fits || !completion_is_zero() ||
        page_crc32(0, plain.data(), static_cast<size_t>(trailer.length)) != trailer.crc) {
        result.error = wrong_key;
        return result;
    }
    plain.resize(static_cast<size_t>(trailer.length));
    result.plain = std::move(plain);
    result.ok = true;
    return result;
}

}  // namespace tembris
