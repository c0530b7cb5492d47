// The page's own CRC-32 gives zlib's crc32 for every length, whole or in parts.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "web/crc32.h"

namespace tembris {
namespace {

uint32_t zlib_crc(uint32_t crc, const std::vector<uint8_t>& bytes, size_t from, size_t count) {
    return static_cast<uint32_t>(::crc32(crc, bytes.data() + from, static_cast<uInt>(count)));
}

TEST(page_crc32_test, known_check_values) {
    const struct {
        std::string text;
        uint32_t crc;
    } cases[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(page_crc32(0, reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size()),
                  c.crc)
            << '"' << c.text << '"';
    }
}

TEST(page_crc32_test, equals_zlib_at_every_length_and_split) {
    std::vector<uint8_t> bytes(1000);
    uint32_t x = 12345;
    for (uint8_t& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    for (size_t n = 0; n <= bytes.size(); n += n < 40 ? 1 : 37) {
        EXPECT_EQ(page_crc32(0, bytes.data(), n), zlib_crc(0, bytes, 0, n)) << n << " bytes";
        // Continued over a second part, as a file is read buffer by buffer.
        const size_t half = n / 3;
        const uint32_t first = page_crc32(0, bytes.data(), half);
        EXPECT_EQ(page_crc32(first, bytes.data() + half, n - half), zlib_crc(0, bytes, 0, n))
            << n << " bytes split at " << half;
    }
    const std::vector<uint8_t> all_ones(300, 0xFF);
    EXPECT_EQ(page_crc32(0, all_ones.data(), all_ones.size()),
              zlib_crc(0, all_ones, 0, all_ones.size()));
}

// Sums of buffers made apart, joined as the pump joins them, at every split and for lengths
// past 32 bits.
TEST(page_crc32_test, joined_equals_zlibs_combination) {
    std::vector<uint8_t> bytes(700);
    uint32_t x = 99;
    for (uint8_t& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    for (size_t at = 0; at <= bytes.size(); at += at < 20 ? 1 : 53) {
        const uint32_t a = page_crc32(0, bytes.data(), at);
        const uint32_t b = page_crc32(0, bytes.data() + at, bytes.size() - at);
        EXPECT_EQ(page_crc32_joined(a, b, bytes.size() - at), zlib_crc(0, bytes, 0, bytes.size()))
            << "split at " << at;
    }
    for (const uint64_t length :
         {uint64_t{1} << 32, (uint64_t{1} << 40) + 12345, (uint64_t{1} << 62) + 7}) {
        EXPECT_EQ(page_crc32_joined(0xCBF43926u, 0x414FA339u, length),
                  static_cast<uint32_t>(
                      ::crc32_combine64(0xCBF43926u, 0x414FA339u, static_cast<z_off64_t>(length))))
            << length << " bytes";
    }
}

}  // namespace
}  // namespace tembris
