// Raw and framed block loops over whole buffers.
#include "cli/block_pumps.h"

#include <cstring>
#include <memory>

#include "blockio/block_streams.h"
#include "blockio/framed_format.h"
#include "blockio/page_buffer.h"
#include "cipher/fast_decryption.h"
#include "cipher/fast_encryption.h"
#include "cli/framed_crc.h"

namespace tembris {

namespace {

size_t whole_blocks(size_t bytes, size_t block_bytes) {
    return (bytes + block_bytes - 1) / block_bytes;
}

// The raw loop of both directions: whole buffers of blocks, the last one completed with
// zero bytes, each transformed in place by `transform(blocks, count)` and written.
template <typename Transform>
void pump_raw(size_t bb, InputFile& input, ByteSink& output, Progress& progress,
              size_t buffer_bytes, Transform transform) {
    const size_t size = stream_buffer_capacity(bb, buffer_bytes);
    PageBuffer buffer(size);
    uint64_t done = 0;
    for (;;) {
        const size_t n = input.read(buffer.data(), size);
        if (n == 0) {
            break;
        }
        const size_t blocks = whole_blocks(n, bb);
        std::memset(buffer.data() + n, 0, blocks * bb - n);
        transform(buffer.data(), blocks);
        output.write(buffer.data(), blocks * bb);
        done += n;
        progress.advance(done);
        if (n < size) {
            break;
        }
    }
}

}  // namespace

void encrypt_raw(const FastEncryptor& engine, InputFile& input, ByteSink& output,
                 Progress& progress, size_t buffer_bytes) {
    pump_raw(
        static_cast<size_t>(engine.block_bytes()), input, output, progress, buffer_bytes,
        [&engine](uint8_t* blocks, size_t count) { engine.encrypt_blocks(blocks, blocks, count); });
}

void decrypt_raw(const FastDecryptor& engine, InputFile& input, ByteSink& output,
                 Progress& progress, size_t buffer_bytes) {
    pump_raw(
        static_cast<size_t>(engine.block_bytes()), input, output, progress, buffer_bytes,
        [&engine](uint8_t* blocks, size_t count) { engine.decrypt_blocks(blocks, blocks, count); });
}

void encrypt_framed(const FastEncryptor& engine, InputFile& input, ByteSink& output,
                    Progress& progress, size_t buffer_bytes) {
    const auto bb = static_cast<size_t>(engine.block_bytes());
    const FramedHeader header = build_header(static_cast<int>(bb / 3));
    output.write(header.data(), header.size());
    const size_t chunk = stream_buffer_capacity(bb, buffer_bytes);
    // Room for the last piece of plaintext, its completion and the trailer.
    const auto buffer =
        std::make_unique_for_overwrite<uint8_t[]>(chunk + bb + framed_trailer_bytes);
    uint64_t length = 0;
    uint32_t crc = 0;
    for (;;) {
        const size_t n = input.read(buffer.get(), chunk);
        crc = crc32_of(crc, buffer.get(), n);
        length += n;
        progress.advance(length);
        if (n == chunk) {
            engine.encrypt_blocks(buffer.get(), buffer.get(), chunk / bb);
            output.write(buffer.get(), chunk);
            continue;
        }
        const size_t completion = completion_bytes(length, bb);
        std::memset(buffer.get() + n, 0, completion);
        const FramedTrailer trailer = build_trailer(length, crc);
        std::memcpy(buffer.get() + n + completion, trailer.data(), trailer.size());
        const size_t last = n + completion + trailer.size();
        engine.encrypt_blocks(buffer.get(), buffer.get(), last / bb);
        output.write(buffer.get(), last);
        return;
    }
}

}  // namespace tembris
