// The module's pumps from memory to bytes.
#include "python/block_pumps.h"

#include "blockio/framed_decoder.h"
#include "blockio/framed_encoder.h"
#include "blockio/framed_format.h"
#include "blockio/framed_refusals.h"
#include "blockio/library_crc32.h"
#include "blockio/memory_bytes.h"
#include "python/module_error.h"

namespace tembris {

namespace {

size_t whole_blocks(size_t bytes, size_t block_bytes) {
    return (bytes + block_bytes - 1) / block_bytes * block_bytes;
}

// The refusal with the data's name, and the module's hint about its own option.
std::string refusal_message(const FramedVerdict& verdict, const std::string& name) {
    std::string message = framed_refusal_text(verdict, name, "this tembris module");
    if (verdict.refusal == FramedRefusal::not_framed) {
        message += " (framed=False reads raw ciphertext, the dialogue's)";
    }
    return message;
}

// Raw blocks stand in the result where they stood in the input: each buffer goes to its
// place on the thread that transformed it, so that the copies into the result, and the
// first touches of its pages, run on every job at once rather than one after another.
class PlacingHook : public PumpHook {
  public:
    explicit PlacingHook(PresizedSink& sink) : sink_(sink) {}
    void after(PumpedBuffer& buffer) override {
        sink_.place(static_cast<size_t>(buffer.offset), buffer.output, buffer.count);
    }
    void write(const PumpedBuffer& buffer, ByteSink& sink) override {
        (void)sink;
        if (buffer.closing) {
            sink_.place(static_cast<size_t>(buffer.offset), buffer.output, buffer.count);
        }
    }

  private:
    PresizedSink& sink_;
};

}  // namespace

pybind11::bytes pump_raw_bytes(const BlockOperation& operation, std::span<const uint8_t> data,
                               int jobs) {
    const size_t size = whole_blocks(data.size(), operation.block_bytes());
    return bytes_without_gil(size, [&](PresizedSink& sink) {
        InterruptibleSource source(data.data(), data.size());
        PlacingHook hook(sink);
        PumpOptions options;
        options.jobs = jobs;
        pump_blocks(source, operation, sink, hook, options);
        sink.set_written(size);
    });
}

pybind11::bytes encrypt_framed_bytes(const BlockOperation& encryption, const HeldBytes& data,
                                     int jobs) {
    const uint64_t size = framed_file_bytes(data.bytes().size(), encryption.block_bytes());
    return bytes_without_gil(static_cast<size_t>(size), [&](PresizedSink& sink) {
        InterruptibleSource source(data.bytes().data(), data.bytes().size());
        FramedEncoding encoding;
        encoding.operation = &encryption;
        encoding.crc = framed_crc32();
        encoding.pump.jobs = jobs;
        encode_framed(source, sink, encoding);
    });
}

pybind11::bytes decrypt_framed_bytes(const BlockOperation& decryption, const HeldBytes& data,
                                     int jobs, const std::string& name, FramedKey key) {
    FramedVerdict verdict;
    // The plaintext is never longer than the file.
    pybind11::bytes plain = bytes_without_gil(data.bytes().size(), [&](PresizedSink& sink) {
        InterruptibleSource source(data.bytes().data(), data.bytes().size());
        FramedDecoding decoding;
        decoding.crc = framed_crc32();
        decoding.pump.jobs = jobs;
        verdict = decode_framed(source, sink, decryption, key, decoding);
    });
    if (!verdict.accepted()) {
        throw ModuleError(refusal_message(verdict, name));
    }
    return plain;
}

}  // namespace tembris
