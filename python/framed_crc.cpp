// zlib's CRC-32 over any length, and joined.
#include "python/framed_crc.h"

#include <zlib.h>

namespace tembris {

namespace {

// zlib answers a null buffer with the CRC's starting value, not `crc`: an empty part (a
// plaintext of whole blocks has no tail) must leave the sum as it is.
uint32_t update(uint32_t crc, const uint8_t* bytes, size_t count) {
    return count == 0 ? crc : static_cast<uint32_t>(::crc32_z(crc, bytes, count));
}

uint32_t combine(uint32_t crc_a, uint32_t crc_b, uint64_t length_b) {
    return static_cast<uint32_t>(::crc32_combine64(crc_a, crc_b, static_cast<z_off64_t>(length_b)));
}

}  // namespace

Crc32Functions module_crc32() {
    Crc32Functions functions;
    functions.update = update;
    functions.combine = combine;
    return functions;
}

}  // namespace tembris
