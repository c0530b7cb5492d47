// Framed encryption and decryption of whole files held in memory, said as the page says it.
#include "web/framed_files.h"

#include "blockio/framed_decoder.h"
#include "blockio/framed_encoder.h"
#include "blockio/memory_bytes.h"
#include "blockio/table_operations.h"
#include "web/crc32.h"

namespace tembris {

namespace {

Crc32Functions page_crc() {
    Crc32Functions crc;
    crc.update = page_crc32;
    crc.combine = page_crc32_joined;
    return crc;
}

// The reason with the file's name, and the page's hint where it has one.
std::string refusal_message(const FramedVerdict& verdict, const std::string& name) {
    std::string message = framed_refusal_text(verdict, name, "this page");
    if (verdict.refusal == FramedRefusal::does_not_decrypt) {
        message += " (wrong phrase or group count?)";
    }
    return message;
}

}  // namespace

void framed_encryption(const FastEncryptor& engine, ByteSource& source, ByteSink& sink,
                       const FramedProgress& progress) {
    const TableEncryption encryption(engine);
    FramedEncoding encoding;
    encoding.operation = &encryption;
    encoding.crc = page_crc();
    encoding.progress = progress;
    encode_framed(source, sink, encoding);
}

FramedDecryption framed_decryption(const std::string& name, LookaheadSource& source, ByteSink& sink,
                                   int groups, const BlockOperation& decoding,
                                   FramedRefusal mismatch, const FramedProgress& progress) {
    FramedDecoding framed;
    framed.operation = &decoding;
    framed.mismatch = mismatch;
    framed.crc = page_crc();
    framed.progress = progress;
    FramedDecryption result;
    result.verdict = check_header_groups(read_framed_header(source), groups);
    result.verdict = decode_framed_body(source, sink, result.verdict, framed);
    if (!result.ok()) {
        result.error = refusal_message(result.verdict, name);
    }
    return result;
}

std::vector<uint8_t> framed_encryption(const FastEncryptor& engine, const uint8_t* plain,
                                       size_t count) {
    MemorySource source(plain, count);
    MemorySink sink;
    framed_encryption(engine, source, sink, nullptr);
    return std::move(sink.bytes());
}

FramedDecryption framed_decryption(const std::string& name, const uint8_t* file, size_t count,
                                   int groups, const BlockOperation& decoding,
                                   FramedRefusal mismatch) {
    MemorySource source(file, count);
    MemorySink sink;
    FramedDecryption result =
        framed_decryption(name, source, sink, groups, decoding, mismatch, nullptr);
    if (result.ok()) {
        result.plain = std::move(sink.bytes());
    }
    return result;
}

}  // namespace tembris
