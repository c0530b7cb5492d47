// The standard table form of the CRC-32: one lookup and one shift a byte; and the joining
// of two sums, by the polynomial arithmetic the CRC is made of.
#include "web/crc32.h"

#include <array>

namespace tembris {

namespace {

constexpr uint32_t polynomial = 0xEDB88320u;  // reflected: bit 31 is x^0, bit 0 is x^31

constexpr std::array<uint32_t, 256> make_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? polynomial ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> crc_table = make_table();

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
    crc = ~crc;
    for (size_t i = 0; i < count; ++i) {
        crc = crc_table[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    }
    return ~crc;
}

// The CRC's pre- and post-inversion cancel between the two parts: A's sum moved past B's
// bytes, plus B's sum.
uint32_t page_crc32_joined(uint32_t crc_a, uint32_t crc_b, uint64_t length_b) {
    return times(crc_a, shift_of(length_b)) ^ crc_b;
}

}  // namespace tembris
