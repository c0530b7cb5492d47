// Raw pumps of the command line over the one block pump, and its framed encryption.
#include "cli/block_pumps.h"

#include "blockio/framed_encoder.h"
#include "blockio/library_crc32.h"
#include "blockio/table_operations.h"

namespace tembris {

namespace {

PumpOptions raw_options(const PumpOptions& options) {
    PumpOptions raw;
    raw.jobs = options.jobs;
    raw.buffer_bytes = options.buffer_bytes;
    return raw;
}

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
    const TableEncryption encryption(engine);
    FramedEncoding encoding;
    encoding.operation = &encryption;
    encoding.crc = framed_crc32();
    encoding.pump = options;
    encoding.progress = [&progress](uint64_t done) { progress.advance(done); };
    encode_framed(input, output, encoding);
}

}  // namespace tembris
