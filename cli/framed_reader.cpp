// Framed ciphertext through the framed stream's decoder, with the command line's hints.
#include "cli/framed_reader.h"

#include "blockio/framed_decoder.h"
#include "blockio/library_crc32.h"
#include "blockio/table_operations.h"
#include "cli/failures.h"

namespace tembris {

namespace {

void refuse_unless_accepted(const FramedVerdict& verdict, const InputFile& input, FramedKey key) {
    if (!verdict.accepted()) {
        throw WorkFailure(framed_refusal_message(verdict, input.name(), key));
    }
}

}  // namespace

std::string framed_refusal_message(const FramedVerdict& verdict, const std::string& name,
                                   FramedKey key) {
    std::string message = framed_refusal_text(verdict, name, "this tembris");
    if (verdict.refusal == FramedRefusal::not_framed) {
        message += " (use --raw for the dialogue's ciphertext)";
    } else if (verdict.refusal == FramedRefusal::does_not_decrypt) {
        message += key == FramedKey::private_key ? " (wrong private key?)"
                                                 : " (wrong phrase or group count?)";
    }
    return message;
}

FramedVerdict accept_framed_header(InputFile& input) {
    const FramedVerdict header = read_framed_header(input);
    refuse_unless_accepted(header, input, FramedKey::key_set);
    return header;
}

FramedVerdict require_header_groups(const InputFile& input, const FramedVerdict& header,
                                    int groups) {
    const FramedVerdict verdict = check_header_groups(header, groups);
    refuse_unless_accepted(verdict, input, FramedKey::key_set);
    return verdict;
}

void decrypt_framed(const FastDecryptor& engine, InputFile& input, ByteSink& output,
                    Progress& progress, const FramedVerdict& header, const PumpOptions& options) {
    decrypt_framed(TableDecryption(engine), input, output, progress, header, options,
                   FramedKey::key_set);
}

void decrypt_framed(const BlockOperation& operation, InputFile& input, ByteSink& output,
                    Progress& progress, const FramedVerdict& header, const PumpOptions& options,
                    FramedKey key) {
    FramedDecoding decoding;
    decoding.operation = &operation;
    decoding.mismatch = mismatch_refusal(key);
    decoding.crc = framed_crc32();
    decoding.pump = options;
    decoding.progress = [&progress](uint64_t done) { progress.advance(done); };
    refuse_unless_accepted(decode_framed_body(input, output, header, decoding), input, key);
}

}  // namespace tembris
