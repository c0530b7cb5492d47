// The CRC-32 a framed file's trailer carries: the standard check value, continued across
// pieces, and ISA-L's (where the build has it) equal to zlib's at every length and alignment.
#include "blockio/library_crc32.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tembris {
namespace {

struct NamedCrc {
    const char* name;
    Crc32Update update;
};

std::vector<NamedCrc> every_crc() {
    std::vector<NamedCrc> all = {{"zlib", crc32_by_zlib}, {"chosen", crc32_of}};
    if (crc32_by_isal() != nullptr) {
        all.push_back({"ISA-L", crc32_by_isal()});
    }
    return all;
}

std::vector<uint8_t> random_bytes(size_t count, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(gen());
    }
    return bytes;
}

TEST(library_crc32_test, crc_is_the_standard_crc_32_and_continues_across_pieces) {
    const std::string check = "123456789";
    const auto* bytes = reinterpret_cast<const uint8_t*>(check.data());
    for (const NamedCrc& crc : every_crc()) {
        SCOPED_TRACE(crc.name);
        EXPECT_EQ(crc.update(0, bytes, check.size()), 0xCBF43926u);  // the CRC-32 check value
        for (size_t split = 0; split <= check.size(); ++split) {
            EXPECT_EQ(crc.update(crc.update(0, bytes, split), bytes + split, check.size() - split),
                      0xCBF43926u);
        }
        EXPECT_EQ(crc.update(0, bytes, 0), 0u);
        EXPECT_EQ(crc.update(0x12345678u, bytes, 0), 0x12345678u);
        // An empty piece may come without bytes at all (an empty vector's data()).
        EXPECT_EQ(crc.update(0xCBF43926u, nullptr, 0), 0xCBF43926u);
    }
}

// The fast library's vector loops take the bytes in 16, 64 and larger pieces, with a
// head and tail of single bytes: lengths and starts around those, and a sum continued
// from another's, must give zlib's values.
TEST(library_crc32_test, every_library_gives_zlibs_values_at_every_length_and_start) {
    const std::vector<uint8_t> bytes = random_bytes((size_t{3} << 20) + 300, 3);
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 300; ++n) {
        lengths.push_back(n);
    }
    for (const size_t n : {511, 512, 513, 4095, 4096, 4097, 65535, 65536, 1048576, 3145728 + 7}) {
        lengths.push_back(static_cast<size_t>(n));
    }
    for (const NamedCrc& crc : every_crc()) {
        for (const size_t start : {0, 1, 7, 15, 63}) {
            for (const size_t n : lengths) {
                SCOPED_TRACE(std::string(crc.name) + ": " + std::to_string(n) + " bytes at " +
                             std::to_string(start));
                const uint32_t before = crc32_by_zlib(0, bytes.data(), start);
                ASSERT_EQ(crc.update(before, bytes.data() + start, n),
                          crc32_by_zlib(before, bytes.data() + start, n));
            }
        }
    }
}

// The build sums with ISA-L whenever it has it.
TEST(library_crc32_test, the_framed_sum_is_isals_where_the_build_has_it) {
    const std::vector<uint8_t> bytes = random_bytes(1000, 9);
    if (crc32_by_isal() == nullptr) {
        GTEST_SKIP() << "built without ISA-L: zlib sums framed files";
    }
    EXPECT_EQ(framed_crc32().update, &crc32_of);
    EXPECT_EQ(crc32_of(0, bytes.data(), bytes.size()),
              crc32_by_isal()(0, bytes.data(), bytes.size()));
}

}  // namespace
}  // namespace tembris
