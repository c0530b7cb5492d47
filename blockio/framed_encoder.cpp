// Framed encryption over the one block pump.
#include "blockio/framed_encoder.h"

#include "blockio/framed_format.h"
#include "cipher/group_count.h"

namespace tembris {

namespace {

// Each buffer's CRC-32 on the thread that encrypts it, joined in input order; the trailer,
// built once the whole plaintext is summed, goes out encrypted with the last part block and
// its zero completion.
class FramedEncryptionHook : public PumpHook {
  public:
    explicit FramedEncryptionHook(const FramedEncoding& encoding) : encoding_(encoding) {}

    void before(PumpedBuffer& buffer) override {
        buffer.mark = encoding_.crc.update(0, buffer.input, buffer.count);
    }

    void write(const PumpedBuffer& buffer, ByteSink& sink) override {
        // The closing buffer's bytes were summed in close(), into the trailer it carries.
        if (!buffer.closing) {
            crc_ = encoding_.crc.combine(crc_, buffer.mark, buffer.count);
        }
        PumpHook::write(buffer, sink);
        if (encoding_.progress) {
            encoding_.progress(buffer.offset + buffer.taken);
        }
    }

    void close(std::vector<uint8_t>& tail, uint64_t total, size_t block_bytes) override {
        crc_ = encoding_.crc.update(crc_, tail.data(), tail.size());
        tail.resize(tail.size() + completion_bytes(total, block_bytes), 0);
        const FramedTrailer trailer = build_trailer(total, crc_);
        tail.insert(tail.end(), trailer.begin(), trailer.end());
    }

  private:
    const FramedEncoding& encoding_;
    uint32_t crc_ = 0;
};

}  // namespace

void encode_framed(ByteSource& source, ByteSink& sink, const FramedEncoding& encoding) {
    PumpOptions framed;
    framed.jobs = encoding.pump.jobs;
    framed.buffer_bytes = encoding.pump.buffer_bytes;
    const auto block_bits = static_cast<int>(encoding.operation->block_bytes() * 8);
    const FramedHeader header = build_header(groups_of_block_length(block_bits));
    framed.lead.assign(header.begin(), header.end());
    FramedEncryptionHook hook(encoding);
    pump_blocks(source, *encoding.operation, sink, hook, framed);
}

}  // namespace tembris
