// The framed ciphertext's header and trailer bytes.
#include "blockio/framed_format.h"

#include <gtest/gtest.h>

#include <string>

namespace tembris {
namespace {

std::string text_of(const uint8_t* bytes, size_t count) {
    return std::string(reinterpret_cast<const char*>(bytes), count);
}

TEST(framed_format_test, header_is_magic_version_count_and_seven_zero_bytes) {
    const FramedHeader h = build_header(4);
    EXPECT_EQ(text_of(h.data(), h.size()), std::string("TEMBRIS\x02\x04\0\0\0\0\0\0\0", 16));
    const HeaderFields f = parse_header(h.data(), h.size());
    EXPECT_TRUE(f.valid);
    EXPECT_EQ(f.version, 2);
    EXPECT_EQ(f.groups, 4);
    const FramedHeader old = build_header(3, 1);
    EXPECT_EQ(text_of(old.data(), old.size()), std::string("TEMBRIS\x01\x03\0\0\0\0\0\0\0", 16));
    EXPECT_TRUE(parse_header(old.data(), old.size()).valid);
    EXPECT_EQ(parse_header(old.data(), old.size()).version, 1);
}

TEST(framed_format_test, headers_that_are_not_version_1_or_2_of_1_to_5_groups_are_not_valid) {
    struct Case {
        size_t at;
        uint8_t value;
        bool valid;
    };
    const Case cases[] = {
        {8, 0, false}, {8, 5, true},  {8, 6, false},     {7, 0, false},   {7, 1, true},
        {7, 3, false}, {9, 1, false}, {15, 0x80, false}, {0, 't', false},
    };
    for (const Case& c : cases) {
        FramedHeader h = build_header(2);
        h[c.at] = c.value;
        EXPECT_EQ(parse_header(h.data(), h.size()).valid, c.valid) << c.at << " " << int{c.value};
    }
    const FramedHeader h = build_header(2);
    EXPECT_FALSE(parse_header(h.data(), 15).valid);
    EXPECT_TRUE(starts_with_magic(h.data(), 7));
    EXPECT_FALSE(starts_with_magic(h.data(), 6));
}

TEST(framed_format_test, completion_fills_the_last_block_with_the_trailer) {
    struct Case {
        uint64_t length;
        size_t block;
        size_t zeros;
    };
    const Case cases[] = {
        {0, 3, 2},    {1, 3, 1},   {2, 3, 0},  {0, 15, 14}, {14, 15, 0},
        {15, 15, 14}, {100, 6, 4}, {0, 12, 8}, {8, 12, 0},  {9, 12, 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(completion_bytes(c.length, c.block), c.zeros) << c.length << " " << c.block;
    }
}

TEST(framed_format_test, trailer_is_length_and_crc_low_byte_first_then_the_end_mark) {
    struct Case {
        uint8_t version;
        std::string end_mark;
    };
    const Case cases[] = {{2, "TEND"}, {1, std::string(4, '\0')}};
    for (const Case& c : cases) {
        const FramedTrailer t = build_trailer(0x0102030405060708ull, 0xA1B2C3D4u, c.version);
        EXPECT_EQ(text_of(t.data(), t.size()),
                  std::string("\x08\x07\x06\x05\x04\x03\x02\x01\xD4\xC3\xB2\xA1", 12) + c.end_mark)
            << int{c.version};
    }
    const FramedTrailer written = build_trailer(0, 0);
    EXPECT_EQ(text_of(written.data() + 12, 4), "TEND");
}

TEST(framed_format_test, a_trailer_fits_only_the_body_its_length_implies) {
    for (const uint8_t version : {uint8_t{1}, uint8_t{2}}) {
        const FramedTrailer t = build_trailer(5, 0, version);
        // Five bytes and a trailer take two blocks of 12 bytes, with three completion bytes.
        EXPECT_TRUE(parse_trailer(t.data(), 24, 12, version).fits);
        EXPECT_FALSE(parse_trailer(t.data(), 36, 12, version).fits);  // a block more than needed
        EXPECT_FALSE(parse_trailer(t.data(), 12, 12, version).fits);  // too short for the length
        EXPECT_FALSE(parse_trailer(t.data(), 23, 12, version).fits);  // no whole number of blocks
        const FramedTrailer huge = build_trailer(~uint64_t{0}, 0, version);
        EXPECT_FALSE(parse_trailer(huge.data(), 24, 12, version).fits);
        FramedTrailer marked = t;
        marked[15] ^= 1;
        EXPECT_FALSE(parse_trailer(marked.data(), 24, 12, version).fits);
        const TrailerFields f =
            parse_trailer(build_trailer(5, 0xDEADBEEF, version).data(), 24, 12, version);
        EXPECT_EQ(f.length, 5u);
        EXPECT_EQ(f.crc, 0xDEADBEEFu);
    }
}

TEST(framed_format_test, a_trailer_fits_only_the_end_mark_of_its_version) {
    // The empty plaintext's trailer: in version 1 sixteen zero bytes, as a run of zero
    // plaintext bytes decrypts to; in version 2 no longer.
    const std::string zeros(16, '\0');
    const auto* zero_trailer = reinterpret_cast<const uint8_t*>(zeros.data());
    EXPECT_TRUE(parse_trailer(zero_trailer, 18, 6, 1).fits);
    EXPECT_FALSE(parse_trailer(zero_trailer, 18, 6, 2).fits);
    EXPECT_FALSE(parse_trailer(build_trailer(0, 0, 2).data(), 18, 6, 1).fits);
    EXPECT_TRUE(parse_trailer(build_trailer(0, 0, 2).data(), 18, 6, 2).fits);
}

}  // namespace
}  // namespace tembris
