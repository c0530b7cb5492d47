// The CRC-32 a framed file's trailer carries.
#include "cli/framed_crc.h"

#include <gtest/gtest.h>

#include <string>

namespace tembris {
namespace {

TEST(framed_crc_test, crc_is_the_standard_crc_32_and_continues_across_pieces) {
    const std::string check = "123456789";
    const auto* bytes = reinterpret_cast<const uint8_t*>(check.data());
    EXPECT_EQ(crc32_of(0, bytes, check.size()), 0xCBF43926u);  // the CRC-32 check value
    EXPECT_EQ(crc32_of(crc32_of(0, bytes, 4), bytes + 4, 5), 0xCBF43926u);
    EXPECT_EQ(crc32_of(0, bytes, 0), 0u);
}

}  // namespace
}  // namespace tembris
