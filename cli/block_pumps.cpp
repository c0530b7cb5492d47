// Raw and framed block loops over whole buffers.
#include "cli/block_pumps.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "blockio/block_streams.h"
#include "cipher/fast_decryption.h"
#include "cipher/fast_encryption.h"
#include "cli/failures.h"
#include "cli/framed_format.h"

namespace tembris {

namespace {

size_t chunk_bytes(size_t block_bytes) {
    return std::max<size_t>(1, stream_buffer_bytes / block_bytes) * block_bytes;
}

size_t whole_blocks(size_t bytes, size_t block_bytes) {
    return (bytes + block_bytes - 1) / block_bytes;
}

std::string does_not_decrypt(const InputFile& input) {
    return input.name() + " does not decrypt under this key (wrong phrase or group count?)";
}

std::string not_whole_blocks(const InputFile& input, size_t block_bytes) {
    return input.name() + " is damaged: its encrypted body is not a whole number of " +
           std::to_string(block_bytes) + "-byte blocks";
}

// Bytes that hold nothing but zero completion must be zero bytes.
bool all_zero(const uint8_t* bytes, size_t count) {
    return std::all_of(bytes, bytes + count, [](uint8_t b) { return b == 0; });
}

// With a regular file, its final blocks decide before any plaintext goes out whether
// the trailer can agree: a wrong key fails here, damage elsewhere only at the end.
void check_final_blocks(const FastDecryptor& engine, const InputFile& input) {
    const std::optional<uint64_t> size = input.regular_size();
    if (!size || *size < framed_header_bytes) {
        return;
    }
    const auto bb = static_cast<size_t>(engine.block_bytes());
    const uint64_t body = *size - framed_header_bytes;
    if (body % bb != 0 || body < framed_trailer_bytes) {
        throw WorkFailure(body % bb != 0 ? not_whole_blocks(input, bb) : does_not_decrypt(input));
    }
    const size_t tail = static_cast<size_t>(
        std::min<uint64_t>(body, whole_blocks(framed_trailer_bytes + bb - 1, bb) * bb));
    std::vector<uint8_t> bytes(tail);
    if (!input.read_at(*size - tail, bytes.data(), tail)) {
        return;  // the streaming pass will report what went wrong
    }
    engine.decrypt_blocks(bytes.data(), bytes.data(), tail / bb);
    const TrailerFields trailer =
        parse_trailer(bytes.data() + tail - framed_trailer_bytes, body, bb);
    if (!trailer.fits) {
        throw WorkFailure(does_not_decrypt(input));
    }
    const uint64_t completion = body - framed_trailer_bytes - trailer.length;
    if (!all_zero(bytes.data() + tail - framed_trailer_bytes - completion,
                  static_cast<size_t>(completion))) {
        throw WorkFailure(does_not_decrypt(input));
    }
}

}  // namespace

void encrypt_raw(const Crypto& C, InputFile& input, AtomicOutput& output, Progress& progress) {
    const FastEncryptor engine(C);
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

void decrypt_raw(const Crypto& C, InputFile& input, AtomicOutput& output, Progress& progress) {
    const FastDecryptor engine(C);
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

void encrypt_framed(const Crypto& C, InputFile& input, AtomicOutput& output, Progress& progress) {
    const FastEncryptor engine(C);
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

void decrypt_framed(const Crypto& C, InputFile& input, AtomicOutput& output, Progress& progress) {
    const FastDecryptor engine(C);
    const auto bb = static_cast<size_t>(engine.block_bytes());
    check_final_blocks(engine, input);
    const size_t chunk = chunk_bytes(bb);
    // Decrypted bytes held back: the trailer and at most bb - 1 completion bytes. The
    // whole first chunk is held too, so a body of up to one chunk is written whole or
    // not at all even when it comes through a pipe.
    const size_t keep = framed_trailer_bytes + bb - 1;
    std::vector<uint8_t> plain(2 * chunk + keep);
    size_t held = 0;
    uint64_t body = 0;
    uint64_t written = 0;
    uint32_t crc = 0;
    for (;;) {
        const size_t n = input.read(plain.data() + held, chunk);
        body += n;
        progress.advance(body);
        if (n % bb != 0) {
            throw WorkFailure(not_whole_blocks(input, bb));
        }
        engine.decrypt_blocks(plain.data() + held, plain.data() + held, n / bb);
        held += n;
        if (held > keep && body > chunk) {
            const size_t out = held - keep;
            crc = crc32_of(crc, plain.data(), out);
            output.write(plain.data(), out);
            written += out;
            std::memmove(plain.data(), plain.data() + out, keep);
            held = keep;
        }
        if (n < chunk) {
            break;
        }
    }
    if (held < framed_trailer_bytes) {
        throw WorkFailure(does_not_decrypt(input));
    }
    const TrailerFields trailer =
        parse_trailer(plain.data() + held - framed_trailer_bytes, body, bb);
    if (!trailer.fits || trailer.length < written) {
        throw WorkFailure(does_not_decrypt(input));
    }
    const auto rest = static_cast<size_t>(trailer.length - written);
    if (rest > held - framed_trailer_bytes ||
        !all_zero(plain.data() + rest, held - framed_trailer_bytes - rest)) {
        throw WorkFailure(does_not_decrypt(input));
    }
    crc = crc32_of(crc, plain.data(), rest);
    if (crc != trailer.crc) {
        throw WorkFailure(does_not_decrypt(input));
    }
    output.write(plain.data(), rest);
}

}  // namespace tembris
