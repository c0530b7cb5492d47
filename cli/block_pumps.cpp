// Raw and framed pumps of the command line over the one block pump.
#include "cli/block_pumps.h"

#include "blockio/framed_format.h"
#include "blockio/table_operations.h"
#include "cli/framed_crc.h"

namespace tembris {

namespace {

PumpOptions raw_options(const PumpOptions& options) {
    PumpOptions raw;
    raw.jobs = options.jobs;
    raw.buffer_bytes = options.buffer_bytes;
    return raw;
}

// The framed form's encryption: each buffer's CRC-32 on the thread that encrypts it, joined
// in input order; the trailer, built once the whole plaintext is summed, goes out encrypted
// with the last part block and its zero completion.
class FramedEncryptionHook : public ProgressHook {
  public:
    using ProgressHook::ProgressHook;

    void before(PumpedBuffer& buffer) override {
        buffer.marks[0] = crc32_of(0, buffer.input, buffer.count);
    }

    void write(const PumpedBuffer& buffer, ByteSink& sink) override {
        crc_ = crc32_joined(crc_, buffer.marks[0], buffer.count);
        ProgressHook::write(buffer, sink);
    }

    void close(std::vector<uint8_t>& tail, uint64_t total, size_t block_bytes) override {
        crc_ = crc32_of(crc_, tail.data(), tail.size());
        tail.resize(tail.size() + completion_bytes(total, block_bytes), 0);
        const FramedTrailer trailer = build_trailer(total, crc_);
        tail.insert(tail.end(), trailer.begin(), trailer.end());
    }

  private:
    uint32_t crc_ = 0;
};

}  // namespace

void pump_raw(const BlockOperation& operation, InputFile& input, ByteSink& output,
              Progress& progress, const PumpOptions& options) {
    ProgressHook hook(progress);
    pump_blocks(input, operation, output, hook, raw_options(options));
}

void encrypt_raw(const FastEncryptor& engine, InputFile& input, ByteSink& output,
                 Progress& progress, const PumpOptions& options) {
    pump_raw(TableEncryption(engine), input, output, progress, options);
}

void decrypt_raw(const FastDecryptor& engine, InputFile& input, ByteSink& output,
                 Progress& progress, const PumpOptions& options) {
    pump_raw(TableDecryption(engine), input, output, progress, options);
}

void encrypt_framed(const FastEncryptor& engine, InputFile& input, ByteSink& output,
                    Progress& progress, const PumpOptions& options) {
    PumpOptions framed = raw_options(options);
    const FramedHeader header = build_header(engine.block_bytes() / 3);
    framed.lead.assign(header.begin(), header.end());
    FramedEncryptionHook hook(progress);
    pump_blocks(input, TableEncryption(engine), output, hook, framed);
}

}  // namespace tembris
