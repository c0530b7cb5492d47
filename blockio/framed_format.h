// The framed ciphertext: a clear header, then the block encryption of the plaintext,
// zero completion and a trailer that lets decryption give back exactly the plaintext
// and tell a wrong key (or damage) from a right one. The CRC-32 is a check against
// accidents, not against someone who changes the file on purpose. The caller computes
// the CRC-32 (the standard one, as zlib's crc32), so that this layout needs no library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tembris {

constexpr size_t framed_header_bytes = 16;
constexpr size_t framed_trailer_bytes = 16;
constexpr size_t framed_magic_bytes = 7;
// Version 2 ends its trailer in "TEND", so that the empty plaintext's trailer is no
// longer all zero bytes: a version 1 file of a plaintext that begins with zero bytes, cut
// just after them, reads as the valid file of the empty plaintext. Version 2 is written;
// both are read.
constexpr uint8_t framed_format_version = 2;
constexpr uint8_t oldest_framed_format_version = 1;
constexpr size_t framed_end_mark_bytes = 4;

using FramedHeader = std::array<uint8_t, framed_header_bytes>;
using FramedTrailer = std::array<uint8_t, framed_trailer_bytes>;

// "TEMBRIS", the version, the group count, seven zero bytes.
FramedHeader build_header(int groups, uint8_t version = framed_format_version);

// True when the first bytes are the magic: the file is framed, whatever follows.
bool starts_with_magic(const uint8_t* bytes, size_t count);

// A framed file's header as found: valid only when it is whole, its version is 1 or 2,
// its count 1 ... 5 and its reserved bytes zero.
struct HeaderFields {
    bool valid = false;
    int version = 0;
    int groups = 0;
};
HeaderFields parse_header(const uint8_t* bytes, size_t count);

// Zero bytes that follow a plaintext of `length` bytes so that, with the trailer, the
// body is a whole number of blocks.
size_t completion_bytes(uint64_t length, size_t block_bytes);

// The length of the framed file of a plaintext of `length` bytes: header, body, completion
// and trailer.
uint64_t framed_file_bytes(uint64_t length, size_t block_bytes);

// The plaintext length (8 bytes, low byte first), its CRC-32 (4 bytes, low byte first)
// and the end mark: "TEND" in version 2, four zero bytes in version 1.
FramedTrailer build_trailer(uint64_t length, uint32_t crc, uint8_t version = framed_format_version);

// What a decrypted trailer says, and whether it can belong to a body of `body_bytes`.
struct TrailerFields {
    uint64_t length = 0;
    uint32_t crc = 0;
    bool fits = false;  // the version's end mark, and length + completion + 16 = body_bytes
};
TrailerFields parse_trailer(const uint8_t* trailer, uint64_t body_bytes, size_t block_bytes,
                            uint8_t version);

}  // namespace tembris
