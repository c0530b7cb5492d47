// Framed ciphertext through the framed stream's decoder, with the command line's hint.
#include "cli/framed_reader.h"

#include "blockio/library_crc32.h"
#include "blockio/table_operations.h"
#include "cli/failures.h"

namespace tembris {

std::string framed_refusal_message(const FramedVerdict& verdict, const std::string& name) {
    std::string message = framed_refusal_text(verdict, name, "this tembris");
    if (verdict.refusal == FramedRefusal::not_framed) {
        message += " (use --raw for the dialogue's ciphertext)";
    }
    return message;
}

FramedInput::FramedInput(InputFile& input, FramedKey key) : input_(input), decoder_(input, key) {}

void FramedInput::refuse_unless_accepted(const FramedVerdict& verdict) const {
    if (!verdict.accepted()) {
        throw WorkFailure(framed_refusal_message(verdict, input_.name()));
    }
}

const FramedVerdict& FramedInput::accept_header() {
    refuse_unless_accepted(decoder_.read_header());
    return decoder_.verdict();
}

void FramedInput::require_groups(int groups) {
    refuse_unless_accepted(decoder_.require_groups(groups));
}

void FramedInput::decrypt(const BlockOperation& operation, ByteSink& output, Progress& progress,
                          const PumpOptions& options) {
    FramedDecoding decoding;
    decoding.crc = framed_crc32();
    decoding.pump = options;
    decoding.progress = [&progress](uint64_t done) { progress.advance(done); };
    refuse_unless_accepted(decoder_.decode_body(operation, output, decoding));
}

void decrypt_framed(const FastDecryptor& engine, InputFile& input, ByteSink& output,
                    Progress& progress, const PumpOptions& options) {
    FramedInput framed(input, FramedKey::key_set);
    framed.decrypt(TableDecryption(engine), output, progress, options);
}

}  // namespace tembris
