// The CRC-32 sixteen bytes at a time (slicing-by-16: sixteen tables, one lookup a byte, the
// lookups of a step independent of one another), and the joining of two sums, by the
// polynomial arithmetic the CRC is made of.
#include "web/crc32.h"

namespace tembris {

namespace {

constexpr uint32_t polynomial = 0xEDB88320u;  // reflected: bit 31 is x^0, bit 0 is x^31

// Table k maps a byte to its sum followed by k zero bytes, so the sixteen bytes of a step
// are summed apart and added. Plain arrays: the page's sources are compiled for size, where
// std::array's operator[] is left a call in this loop.
constexpr int slices = 16;
struct SliceTables {
    uint32_t of[slices][256];
};

constexpr SliceTables make_tables() {
    SliceTables tables{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? polynomial ^ (c >> 1) : c >> 1;
        }
        tables.of[0][n] = c;
    }
    for (int k = 1; k < slices; ++k) {
        for (uint32_t n = 0; n < 256; ++n) {
            const uint32_t c = tables.of[k - 1][n];
            tables.of[k][n] = tables.of[0][c & 0xFFu] ^ (c >> 8);
        }
    }
    return tables;
}

constexpr SliceTables crc_tables = make_tables();

// a * b modulo the polynomial, both reflected.
uint32_t times(uint32_t a, uint32_t b) {
    uint32_t product = 0;
    for (uint32_t term = 1u << 31; term != 0; term >>= 1) {
        if ((a & term) != 0) {
            product ^= b;
        }
        b = (b & 1) != 0 ? polynomial ^ (b >> 1) : b >> 1;  // b times x
    }
    return product;
}

// x to the power 8 * bytes, modulo the polynomial: what `bytes` more bytes do to a sum.
uint32_t shift_of(uint64_t bytes) {
    uint32_t result = 1u << 31;  // x^0
    uint32_t square = 1u << 23;  // x^8
    for (; bytes != 0; bytes >>= 1) {
        if ((bytes & 1) != 0) {
            result = times(result, square);
        }
        square = times(square, square);
    }
    return result;
}

}  // namespace

uint32_t page_crc32(uint32_t crc, const uint8_t* bytes, size_t count) {
    const auto& t = crc_tables.of;
    crc = ~crc;
    // Each byte read on its own, no wider loads: the same sums on a host of either byte order.
    for (; count >= slices; count -= slices, bytes += slices) {
        crc = t[15][(bytes[0] ^ crc) & 0xFFu] ^ t[14][(bytes[1] ^ (crc >> 8)) & 0xFFu] ^
              t[13][(bytes[2] ^ (crc >> 16)) & 0xFFu] ^ t[12][bytes[3] ^ (crc >> 24)] ^
              t[11][bytes[4]] ^ t[10][bytes[5]] ^ t[9][bytes[6]] ^ t[8][bytes[7]] ^ t[7][bytes[8]] ^
              t[6][bytes[9]] ^ t[5][bytes[10]] ^ t[4][bytes[11]] ^ t[3][bytes[12]] ^
              t[2][bytes[13]] ^ t[1][bytes[14]] ^ t[0][bytes[15]];
    }
    for (; count != 0; --count, ++bytes) {
        crc = t[0][(crc ^ *bytes) & 0xFFu] ^ (crc >> 8);
    }
    return ~crc;
}

// The CRC's pre- and post-inversion cancel between the two parts: A's sum moved past B's
// bytes, plus B's sum.
uint32_t page_crc32_joined(uint32_t crc_a, uint32_t crc_b, uint64_t length_b) {
    return times(crc_a, shift_of(length_b)) ^ crc_b;
}

}  // namespace tembris
