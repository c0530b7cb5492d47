// The framed ciphertext's header and trailer, as pure functions over bytes.
#include "blockio/framed_format.h"

#include <algorithm>
#include <cstring>

#include "cipher/group_count.h"

namespace tembris {

namespace {
constexpr char magic[framed_magic_bytes + 1] = "TEMBRIS";
constexpr size_t version_at = 7;
constexpr size_t groups_at = 8;
constexpr size_t crc_at = 8;
constexpr size_t end_mark_at = 12;
constexpr uint8_t end_mark[framed_end_mark_bytes] = {'T', 'E', 'N', 'D'};
constexpr uint8_t old_end_mark[framed_end_mark_bytes] = {0, 0, 0, 0};

const uint8_t* end_mark_of(uint8_t version) { return version >= 2 ? end_mark : old_end_mark; }
}  // namespace

FramedHeader build_header(int groups, uint8_t version) {
    FramedHeader header{};
    std::memcpy(header.data(), magic, framed_magic_bytes);
    header[version_at] = version;
    header[groups_at] = static_cast<uint8_t>(groups);
    return header;
}

bool starts_with_magic(const uint8_t* bytes, size_t count) {
    return count >= framed_magic_bytes && std::memcmp(bytes, magic, framed_magic_bytes) == 0;
}

HeaderFields parse_header(const uint8_t* bytes, size_t count) {
    HeaderFields fields;
    if (!starts_with_magic(bytes, count) || count < framed_header_bytes) {
        return fields;
    }
    fields.version = bytes[version_at];
    fields.groups = bytes[groups_at];
    const bool reserved_zero = std::all_of(bytes + groups_at + 1, bytes + framed_header_bytes,
                                           [](uint8_t b) { return b == 0; });
    fields.valid = fields.version >= oldest_framed_format_version &&
                   fields.version <= framed_format_version && is_group_count(fields.groups) &&
                   reserved_zero;
    return fields;
}

uint64_t framed_file_bytes(uint64_t length, size_t block_bytes) {
    return framed_header_bytes + length + completion_bytes(length, block_bytes) +
           framed_trailer_bytes;
}

size_t completion_bytes(uint64_t length, size_t block_bytes) {
    const uint64_t used = (length + framed_trailer_bytes) % block_bytes;
    return used == 0 ? 0 : static_cast<size_t>(block_bytes - used);
}

FramedTrailer build_trailer(uint64_t length, uint32_t crc, uint8_t version) {
    FramedTrailer trailer{};
    for (size_t i = 0; i < 8; ++i) {
        trailer[i] = static_cast<uint8_t>(length >> (8 * i));
    }
    for (size_t i = 0; i < 4; ++i) {
        trailer[crc_at + i] = static_cast<uint8_t>(crc >> (8 * i));
    }
    std::memcpy(trailer.data() + end_mark_at, end_mark_of(version), framed_end_mark_bytes);
    return trailer;
}

TrailerFields parse_trailer(const uint8_t* trailer, uint64_t body_bytes, size_t block_bytes,
                            uint8_t version) {
    TrailerFields fields;
    for (size_t i = 0; i < 8; ++i) {
        fields.length |= uint64_t{trailer[i]} << (8 * i);
    }
    for (size_t i = 0; i < 4; ++i) {
        fields.crc |= uint32_t{trailer[crc_at + i]} << (8 * i);
    }
    const bool marked =
        std::memcmp(trailer + end_mark_at, end_mark_of(version), framed_end_mark_bytes) == 0;
    // Compared without adding to the length, which a damaged trailer may set near 2^64.
    fields.fits = marked && body_bytes >= framed_trailer_bytes &&
                  fields.length <= body_bytes - framed_trailer_bytes &&
                  body_bytes - framed_trailer_bytes - fields.length < block_bytes &&
                  body_bytes % block_bytes == 0;
    return fields;
}

}  // namespace tembris
