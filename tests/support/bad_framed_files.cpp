// The bad framed files, each g2.v2.tbr with one fault, and the reasons they are refused.
#include "bad_framed_files.h"

#include <zlib.h>

#include <cstdint>

#include "blockio/framed_format.h"
#include "engine/fast_encryption.h"
#include "known_answers.h"
#include "known_key_sets.h"

namespace tembris::testing {

namespace {

constexpr const char* wrong_key =
    "file.tbr does not decrypt under this key (wrong phrase or group count?)";
constexpr const char* wrong_public_key =
    "file.tbr does not decrypt under this public key (damaged, or made with another key?)";

// A plaintext whose trailer's length and CRC-32 agree, but whose completion is not all
// zero bytes, encrypted under g2's key set: made so, not damaged, it is no file of this key.
std::string completion_not_zero() {
    const std::string plain = "abc";
    std::string body = plain;
    body.resize(plain.size() + completion_bytes(plain.size(), 6), '\0');
    body[plain.size()] = 1;
    const auto crc = static_cast<uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(plain.data()), static_cast<uInt>(plain.size())));
    const FramedTrailer trailer = build_trailer(plain.size(), crc);
    body.append(trailer.begin(), trailer.end());
    const auto C = keyed_from_vector(2);
    const FastEncryptor engine(*C);
    auto* bytes = reinterpret_cast<uint8_t*>(body.data());
    engine.encrypt_blocks(bytes, bytes, body.size() / 6);
    const FramedHeader header = build_header(2);
    return std::string(header.begin(), header.end()) + body;
}

}  // namespace

std::vector<BadFramedFile> bad_framed_files() {
    const std::string good = g_file(2, "v2.tbr");
    auto changed = [&good](size_t at, char value) {
        std::string file = good;
        file[at] = value;
        return file;
    };
    auto flipped = [&good](size_t at) {
        std::string file = good;
        file[at] = static_cast<char>(file[at] ^ 0x40);
        return file;
    };
    const std::string header_cut = "file.tbr is damaged: its framed header is cut short";
    const std::string not_valid = "file.tbr is damaged: its framed header is not valid";
    const std::string not_whole =
        "file.tbr is damaged: its encrypted body is not a whole number of 6-byte blocks";
    const std::string damaged = "file.tbr is damaged: its bytes do not match their CRC-32";
    const std::string version_9 =
        "file.tbr is framed in format version 9, which READER cannot read";
    return {
        {"a plaintext", "Dear friend,\n", "not_framed", "file.tbr is not a framed TEMBRIS file",
         "file.tbr is not a framed TEMBRIS file"},
        {"the magic alone", "TEMBRIS", "header_cut_short", header_cut, header_cut},
        {"a header cut short", good.substr(0, 15), "header_cut_short", header_cut, header_cut},
        {"an unknown version", changed(7, 9), "unknown_version", version_9, version_9},
        {"version 0", changed(7, 0), "unknown_version",
         "file.tbr is framed in format version 0, which READER cannot read",
         "file.tbr is framed in format version 0, which READER cannot read"},
        {"a reserved byte set", changed(12, 1), "header_not_valid", not_valid, not_valid},
        {"no group count", changed(8, 0), "header_not_valid", not_valid, not_valid},
        {"six groups", changed(8, 6), "header_not_valid", not_valid, not_valid},
        {"one group", changed(8, 1), "other_group_count",
         "file.tbr was encrypted for 1 group, not 2", "file.tbr was encrypted for 1 group, not 2"},
        {"three groups", changed(8, 3), "other_group_count",
         "file.tbr was encrypted for 3 groups, not 2",
         "file.tbr was encrypted for 3 groups, not 2"},
        {"a byte too many", good + '\0', "not_whole_blocks", not_whole, not_whole},
        {"a byte too few", good.substr(0, good.size() - 1), "not_whole_blocks", not_whole,
         not_whole},
        {"the header alone", good.substr(0, 16), "does_not_decrypt", wrong_key, wrong_public_key},
        {"two blocks, shorter than a trailer", good.substr(0, 16 + 12), "does_not_decrypt",
         wrong_key, wrong_public_key},
        {"the last block gone", good.substr(0, good.size() - 6), "does_not_decrypt", wrong_key,
         wrong_public_key},
        {"the last byte changed", flipped(good.size() - 1), "does_not_decrypt", wrong_key,
         wrong_public_key},
        {"a plaintext byte changed", flipped(20), "damaged_body", damaged, damaged},
        {"a byte of the middle changed", flipped(good.size() / 2), "damaged_body", damaged,
         damaged},
        // Body bytes 96 ... 101: the plaintext's last four, two of the completion.
        {"the block of the completion changed", flipped(16 + 99), "damaged_body", damaged, damaged},
        {"completion not zero", completion_not_zero(), "does_not_decrypt", wrong_key,
         wrong_public_key},
    };
}

}  // namespace tembris::testing
