// The CRC-32 over any length (zlib takes at most UINT_MAX bytes a call), and joined over
// any length too: z_off64_t is 64-bit whatever the build's flags make z_off_t.
#include "cli/framed_crc.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace tembris {

uint32_t crc32_of(uint32_t crc, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const auto part = static_cast<uInt>(std::min<size_t>(count, UINT_MAX));
        crc = static_cast<uint32_t>(::crc32(crc, bytes, part));
        bytes += part;
        count -= part;
    }
    return crc;
}

uint32_t crc32_joined(uint32_t crc_a, uint32_t crc_b, uint64_t length_b) {
    return static_cast<uint32_t>(::crc32_combine64(crc_a, crc_b, static_cast<z_off64_t>(length_b)));
}

Crc32Functions framed_crc32() {
    Crc32Functions functions;
    functions.update = crc32_of;
    functions.combine = crc32_joined;
    return functions;
}

}  // namespace tembris
