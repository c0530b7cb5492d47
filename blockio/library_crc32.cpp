// The CRC-32 by ISA-L or zlib over any length (crc32_z takes a size_t), and joined by zlib
// over any length too: z_off64_t is 64-bit whatever the build's flags make z_off_t.
#include "blockio/library_crc32.h"

#include <zlib.h>

#ifdef TEMBRIS_HAVE_ISAL
#include <isa-l/crc.h>
#endif

namespace tembris {

uint32_t crc32_by_zlib(uint32_t crc, const uint8_t* bytes, size_t count) {
    // zlib answers a null pointer with the starting value 0, whatever the sum so far: an
    // empty continuation (the framed encoder's last part block when the plaintext ends on a
    // buffer's end) keeps the sum.
    if (count == 0) {
        return crc;
    }
    return static_cast<uint32_t>(::crc32_z(crc, bytes, count));
}

#ifdef TEMBRIS_HAVE_ISAL
namespace {
uint32_t isal_crc32(uint32_t crc, const uint8_t* bytes, size_t count) {
    return ::crc32_gzip_refl(crc, bytes, count);
}
}  // namespace

Crc32Update crc32_by_isal() { return isal_crc32; }

uint32_t crc32_of(uint32_t crc, const uint8_t* bytes, size_t count) {
    return isal_crc32(crc, bytes, count);
}
#else
Crc32Update crc32_by_isal() { return nullptr; }

uint32_t crc32_of(uint32_t crc, const uint8_t* bytes, size_t count) {
    return crc32_by_zlib(crc, bytes, count);
}
#endif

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
