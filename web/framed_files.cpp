// Framed encryption and decryption of whole files held in memory, said as the page says it:
// the decoder's reasons with the page's name of itself.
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
                                   const BlockOperation& decoding, FramedKey key,
                                   const FramedProgress& progress) {
    FramedDecoding framed;
    framed.crc = page_crc();
    framed.progress = progress;
    FramedDecryption result;
    result.verdict = decode_framed(source, sink, decoding, key, framed);
    if (!result.ok()) {
        result.error = framed_refusal_text(result.verdict, name, "this page");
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
                                   const BlockOperation& decoding, FramedKey key) {
    MemorySource source(file, count);
    MemorySink sink;
    FramedDecryption result = framed_decryption(name, source, sink, decoding, key, nullptr);
    if (result.ok()) {
        result.plain = std::move(sink.bytes());
    }
    return result;
}

}  // namespace tembris
