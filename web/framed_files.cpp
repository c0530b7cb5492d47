// Framed encryption and decryption of whole files held in memory.
#include "web/framed_files.h"

#include <algorithm>

#include "blockio/framed_format.h"
#include "cipher/fast_encryption.h"
#include "cipher/group_count.h"
#include "web/crc32.h"

namespace tembris {

std::vector<uint8_t> framed_encryption(const Crypto& C, const uint8_t* plain, size_t count) {
    const int groups = C.unpadded_length / bits_per_group;
    const FastEncryptor engine(C);
    const auto block_bytes = static_cast<size_t>(engine.block_bytes());
    const FramedHeader header = build_header(groups);
    const FramedTrailer trailer = build_trailer(count, page_crc32(0, plain, count));
    const size_t body = count + completion_bytes(count, block_bytes) + framed_trailer_bytes;
    std::vector<uint8_t> file(framed_header_bytes + body, 0);
    std::copy(header.begin(), header.end(), file.begin());
    std::copy(plain, plain + count, file.begin() + framed_header_bytes);
    std::copy(trailer.begin(), trailer.end(), file.end() - framed_trailer_bytes);
    uint8_t* blocks = file.data() + framed_header_bytes;
    engine.encrypt_blocks(blocks, blocks, body / block_bytes);
    return file;
}

FramedDecryption framed_decryption(const std::string& name, const uint8_t* file, size_t count,
                                   int groups, const BlockDecoding& decode,
                                   const std::string& wrong_key) {
    FramedDecryption result;
    if (!starts_with_magic(file, count)) {
        result.error = name + " is not a framed TEMBRIS file";
        return result;
    }
    if (count < framed_header_bytes) {
        result.error = name + " is damaged: its framed header is cut short";
        return result;
    }
    const HeaderFields header = parse_header(file, count);
    if (!header.valid) {
        const int version = file[framed_magic_bytes];
        result.error = version != framed_format_version
                           ? name + " is framed in format version " + std::to_string(version) +
                                 ", which this page cannot read"
                           : name + " is damaged: its framed header is not valid";
        return result;
    }
    if (header.groups != groups) {
        result.error = name + " was encrypted for " + std::to_string(header.groups) +
                       (header.groups == 1 ? " group" : " groups") + ", not " +
                       std::to_string(groups);
        return result;
    }
    const size_t block_bytes = static_cast<size_t>(3 * groups);
    const size_t body = count - framed_header_bytes;
    if (body % block_bytes != 0) {
        result.error = name + " is damaged: its encrypted body is not a whole number of " +
                       std::to_string(block_bytes) + "-byte blocks";
        return result;
    }
    if (body < framed_trailer_bytes) {
        result.error = name + " is damaged: it is too short to hold its trailer";
        return result;
    }
    std::vector<uint8_t> plain(body);
    decode(file + framed_header_bytes, plain.data(), body / block_bytes);
    const TrailerFields trailer =
        parse_trailer(plain.data() + body - framed_trailer_bytes, body, block_bytes);
    if (!trailer.fits ||
        page_crc32(0, plain.data(), static_cast<size_t>(trailer.length)) != trailer.crc) {
        result.error = wrong_key;
        return result;
    }
    plain.resize(static_cast<size_t>(trailer.length));
    result.plain = std::move(plain);
    result.ok = true;
    return result;
}

}  // namespace tembris
