// The page's own CRC-32 gives zlib's crc32 at every length and alignment, whole or in parts.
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

std::vector<uint8_t> random_bytes(size_t count, uint32_t seed) {
    std::vector<uint8_t> bytes(count);
    uint32_t x = seed;
    for (uint8_t& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return bytes;
}

// The sum takes sixteen bytes a step, then the rest one at a time: every length around
// those steps, at starts of every alignment, continued from the sum of the bytes before,
// as a file is summed buffer by buffer.
TEST(page_crc32_test, equals_zlib_at_every_length_and_start) {
    const std::vector<uint8_t> bytes = random_bytes((size_t{1} << 20) + 400, 12345);
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 300; ++n) {
        lengths.push_back(n);
    }
    for (const size_t n : {511, 512, 513, 4095, 4096, 4097, 65535, 65536, 1048576 + 7}) {
        lengths.push_back(n);
    }
    for (const size_t start : {0, 1, 2, 3, 7, 8, 15, 63}) {
        const uint32_t before = zlib_crc(0, bytes, 0, start);
        for (const size_t n : lengths) {
            ASSERT_EQ(page_crc32(before, bytes.data() + start, n),
                      zlib_crc(before, bytes, start, n))
                << n << " bytes at " << start;
        }
    }
    const std::vector<uint8_t> all_ones(300, 0xFF);
    EXPECT_EQ(page_crc32(0, all_ones.data(), all_ones.size()),
              zlib_crc(0, all_ones, 0, all_ones.size()));
    // An empty piece may come without bytes at all (an empty vector's data()).
    EXPECT_EQ(page_crc32(0xCBF43926u, nullptr, 0), 0xCBF43926u);
}

// A sum continued over a second piece, split anywhere, is the sum of the whole.
TEST(page_crc32_test, continues_across_every_split) {
    const std::vector<uint8_t> bytes = random_bytes(300, 777);
    for (size_t n = 0; n <= bytes.size(); n += n < 70 ? 1 : 23) {
        const uint32_t whole = zlib_crc(0, bytes, 0, n);
        for (size_t split = 0; split <= n; ++split) {
            const uint32_t first = page_crc32(0, bytes.data(), split);
            ASSERT_EQ(page_crc32(first, bytes.data() + split, n - split), whole)
                << n << " bytes split at " << split;
        }
    }
}

// Sums of buffers made apart, joined as the pump joins them, at every split and for lengths
// past 32 bits.
TEST(page_crc32_test, joined_equals_zlibs_combination) {
    const std::vector<uint8_t> bytes = random_bytes(700, 99);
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
