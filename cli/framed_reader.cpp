// Framed ciphertext: the header check, then the body held back until its trailer agrees.
#include "cli/framed_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "blockio/framed_format.h"
#include "cli/block_pumps.h"
#include "cli/failures.h"
#include "cli/framed_crc.h"

namespace tembris {

namespace {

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

bool read_framed_header(InputFile& input, int groups) {
    uint8_t header[framed_header_bytes];
    const size_t count = input.read(header, sizeof header);
    if (!starts_with_magic(header, count)) {
        input.put_back(header, count);
        return false;
    }
    const HeaderFields fields = parse_header(header, count);
    if (count < framed_header_bytes) {
        throw WorkFailure(input.name() + " is damaged: its framed header is cut short");
    }
    if (fields.version != framed_format_version) {
        throw WorkFailure(input.name() + " is framed in format version " +
                          std::to_string(fields.version) + ", which this tembris cannot read");
    }
    if (!fields.valid) {
        throw WorkFailure(input.name() + " is damaged: its framed header is not valid");
    }
    if (fields.groups != groups) {
        throw WorkFailure(input.name() + " was encrypted for " + std::to_string(fields.groups) +
                          " groups, not " + std::to_string(groups));
    }
    return true;
}

void decrypt_framed(const FastDecryptor& engine, InputFile& input, ByteSink& output,
                    Progress& progress, size_t buffer_bytes) {
    const auto bb = static_cast<size_t>(engine.block_bytes());
    check_final_blocks(engine, input);
    const size_t chunk = stream_buffer_capacity(bb, buffer_bytes);
    // Decrypted bytes held back: the trailer and at most bb - 1 completion bytes. The
    // whole first chunk is held too, so a body of up to one chunk is written whole or
    // not at all even when it comes through a pipe.
    const size_t keep = framed_trailer_bytes + bb - 1;
    const auto plain = std::make_unique_for_overwrite<uint8_t[]>(2 * chunk + keep);
    size_t held = 0;
    uint64_t body = 0;
    uint64_t written = 0;
    uint32_t crc = 0;
    for (;;) {
        const size_t n = input.read(plain.get() + held, chunk);
        body += n;
        progress.advance(body);
        if (n % bb != 0) {
            throw WorkFailure(not_whole_blocks(input, bb));
        }
        engine.decrypt_blocks(plain.get() + held, plain.get() + held, n / bb);
        held += n;
        if (held > keep && body > chunk) {
            const size_t out = held - keep;
            crc = crc32_of(crc, plain.get(), out);
            output.write(plain.get(), out);
            written += out;
            std::memmove(plain.get(), plain.get() + out, keep);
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
        parse_trailer(plain.get() + held - framed_trailer_bytes, body, bb);
    if (!trailer.fits || trailer.length < written) {
        throw WorkFailure(does_not_decrypt(input));
    }
    const auto rest = static_cast<size_t>(trailer.length - written);
    if (rest > held - framed_trailer_bytes ||
        !all_zero(plain.get() + rest, held - framed_trailer_bytes - rest)) {
        throw WorkFailure(does_not_decrypt(input));
    }
    crc = crc32_of(crc, plain.get(), rest);
    if (crc != trailer.crc) {
        throw WorkFailure(does_not_decrypt(input));
    }
    output.write(plain.get(), rest);
}

}  // namespace tembris
