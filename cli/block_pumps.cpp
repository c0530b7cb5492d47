// Raw and framed block loops over whole buffers.
#include "cli/block_pumps.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "blockio/block_streams.h"
#include "cipher/fast_decryption.h"
#include "cipher/fast_encryption.h"
#include "cli/framed_format.h"

namespace tembris {

namespace {

size_t whole_blocks(size_t bytes, size_t block_bytes) {
    return (bytes + block_bytes - 1) / block_bytes;
}

}  // namespace

size_t chunk_bytes(size_t block_bytes) {
    return std::max<size_t>(1, stream_buffer_bytes / block_bytes) * block_bytes;
}

void encrypt_raw(const FastEncryptor& engine, InputFile& input, ByteSink& output,
                 Progress& progress) {
    const auto bb = static_cast<size_t>(engine.block_bytes());
    std::vector<uint8_t> buffer(chunk_bytes(bb));
    uint64_t done = 0;
    for (;;) {
        const size_t n = input.read(buffer.data(), buffer.size());
        if (n == 0) {
            break;
        }
        const size_t blocks = whole_blocks(n, bb);
        std::fill(buffer.begin() + static_cast<ptrdiff_t>(n),
                  buffer.begin() + static_cast<ptrdiff_t>(blocks * bb), uint8_t{0});
        engine.encrypt_blocks(buffer.data(), buffer.data(), blocks);
        output.write(buffer.data(), blocks * bb);
        done += n;
        progress.advance(done);
        if (n < buffer.size()) {
            break;
        }
    }
}

void decrypt_raw(const FastDecryptor& engine, InputFile& input, ByteSink& output,
                 Progress& progress) {
    const auto bb = static_cast<size_t>(engine.block_bytes());
    std::vector<uint8_t> buffer(chunk_bytes(bb));
    uint64_t done = 0;
    for (;;) {
        const size_t n = input.read(buffer.data(), buffer.size());
        if (n == 0) {
            break;
        }
        const size_t blocks = whole_blocks(n, bb);
        std::fill(buffer.begin() + static_cast<ptrdiff_t>(n),
                  buffer.begin() + static_cast<ptrdiff_t>(blocks * bb), uint8_t{0});
        engine.decrypt_blocks(buffer.data(), buffer.data(), blocks);
        output.write(buffer.data(), blocks * bb);
        done += n;
        progress.advance(done);
        if (n < buffer.size()) {
            break;
        }
    }
}

void encrypt_framed(const FastEncryptor& engine, InputFile& input, ByteSink& output,
                    Progress& progress) {
    const auto bb = static_cast<size_t>(engine.block_bytes());
    const FramedHeader header = build_header(static_cast<int>(bb / 3));
    output.write(header.data(), header.size());
    const size_t chunk = chunk_bytes(bb);
    // Room for the last piece of plaintext, its completion and the trailer.
    std::vector<uint8_t> buffer(chunk + bb + framed_trailer_bytes);
    uint64_t length = 0;
    uint32_t crc = 0;
    for (;;) {
        const size_t n = input.read(buffer.data(), chunk);
        crc = crc32_of(crc, buffer.data(), n);
        length += n;
        progress.advance(length);
        if (n == chunk) {
            engine.encrypt_blocks(buffer.data(), buffer.data(), chunk / bb);
            output.write(buffer.data(), chunk);
            continue;
        }
        const size_t completion = completion_bytes(length, bb);
        std::memset(buffer.data() + n, 0, completion);
        const FramedTrailer trailer = build_trailer(length, crc);
        std::memcpy(buffer.data() + n + completion, trailer.data(), trailer.size());
        const size_t last = n + completion + trailer.size();
        engine.encrypt_blocks(buffer.data(), buffer.data(), last / bb);
        output.write(buffer.data(), last);
        return;
    }
}

}  // namespace tembris
