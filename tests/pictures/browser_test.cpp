// The report page in a real browser: headless Chromium renders it to a PNG of the window's
// size that shows the page, not an empty or failed one.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "program_run.h"

namespace tembris {
namespace {

using testing::read_file;
using testing::run_program;
using testing::ScratchFolder;

constexpr const char* chromium_path = "/usr/bin/chromium";

struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;  // three bytes a pixel, rows top to bottom
    std::string error;         // why the file is not a PNG this test can read
};

uint32_t big_endian(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3]));
}

int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The PNG forms a browser screenshot takes: 8-bit RGB or RGBA, not interlaced.
Image decode_png(const std::string& file) {
    Image image;
    if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
        image.error = "no PNG signature";
        return image;
    }
    std::string compressed;
    int channels = 0;
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = big_endian(file, at);
        const std::string type = file.substr(at + 4, 4);
        if (at + 12 + length > file.size()) {
            image.error = "chunk " + type + " runs past the end";
            return image;
        }
        if (type == "IHDR") {
            image.width = big_endian(file, at + 8);
            image.height = big_endian(file, at + 12);
            const int depth = static_cast<uint8_t>(file[at + 16]);
            const int colour = static_cast<uint8_t>(file[at + 17]);
            const int interlace = static_cast<uint8_t>(file[at + 20]);
            channels = colour == 2 ? 3 : colour == 6 ? 4 : 0;
            if (depth != 8 || channels == 0 || interlace != 0) {
                image.error = "not 8-bit RGB or RGBA without interlace";
                return image;
            }
        } else if (type == "IDAT") {
            compressed += file.substr(at + 8, length);
        }
        at += 12 + length;
    }
    const size_t stride = static_cast<size_t>(image.width) * static_cast<size_t>(channels);
    std::vector<uint8_t> raw((stride + 1) * image.height);
    uLongf raw_size = raw.size();
    if (channels == 0 ||
        uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(compressed.data()),
                   compressed.size()) != Z_OK ||
        raw_size != raw.size()) {
        image.error = "the image data does not inflate to its rows";
        return image;
    }
    std::vector<uint8_t> previous(stride, 0);
    std::vector<uint8_t> row(stride);
    image.rgb.reserve(static_cast<size_t>(image.width) * image.height * 3);
    for (uint32_t y = 0; y < image.height; ++y) {
        const uint8_t* line = raw.data() + y * (stride + 1);
        const int filter = line[0];
        for (size_t i = 0; i < stride; ++i) {
            const int a = i >= static_cast<size_t>(channels) ? row[i - channels] : 0;
            const int b = previous[i];
            const int c = i >= static_cast<size_t>(channels) ? previous[i - channels] : 0;
            int predicted = 0;
            switch (filter) {
                case 0:
                    predicted = 0;
                    break;
                case 1:
                    predicted = a;
                    break;
                case 2:
                    predicted = b;
                    break;
                case 3:
                    predicted = (a + b) / 2;
                    break;
                case 4:
                    predicted = paeth(a, b, c);
                    break;
                default:
                    image.error = "unknown row filter";
                    return image;
            }
            row[i] = static_cast<uint8_t>(line[1 + i] + predicted);
        }
        for (uint32_t x = 0; x < image.width; ++x) {
            for (int k = 0; k < 3; ++k) {
                image.rgb.push_back(row[x * static_cast<size_t>(channels) + k]);
            }
        }
        previous = row;
    }
    return image;
}

// Renders `page` in a window of width x height and decodes the screenshot.
Image screenshot(const std::filesystem::path& page, int width, int height,
                 const ScratchFolder& folder) {
    std::vector<std::string> arguments = {
        "--headless",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--user-data-dir=" + (folder / "profile").string(),
        "--screenshot=" + (folder / "page.png").string(),
        "--window-size=" + std::to_string(width) + "," + std::to_string(height)};
    if (::geteuid() == 0) {
        arguments.push_back("--no-sandbox");  // Chromium's sandbox refuses to run as root
    }
    arguments.push_back("file://" + page.string());
    const auto result = run_program(chromium_path, arguments, "", folder.path(), 120);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(result.timed_out);
    if (!std::filesystem::exists(folder / "page.png")) {
        ADD_FAILURE() << "Chromium wrote no screenshot:\n" << result.err;
        return {};
    }
    return decode_png(read_file(folder / "page.png"));
}

class browser_test : public ::testing::TestWithParam<int> {};

TEST_P(browser_test, report_page_renders) {
    ASSERT_EQ(::access(chromium_path, X_OK), 0)
        << chromium_path << " is not installed: the browser test needs Debian's chromium "
        << "(apt-get install chromium; CI's .ci/run installs it)";
    ScratchFolder folder;
    const auto page = folder / "report.html";
    testing::write_file(folder / "phrase", "browser test\n");
    const auto made = run_program(TEMBRIS_BIN,
                                  {"report", "-g", std::to_string(GetParam()), "--phrase-file",
                                   "phrase", "-o", page.string()},
                                  "", folder.path());
    ASSERT_EQ(made.status, 0) << made.err;

    const int width = 1280;
    const int height = 1600;
    const Image image = screenshot(page, width, height, folder);
    ASSERT_EQ(image.error, "");
    ASSERT_EQ(image.width, static_cast<uint32_t>(width));
    ASSERT_EQ(image.height, static_cast<uint32_t>(height));

    // A page that failed to load or draw is one colour, or nearly. The report shows dark
    // bits and text on a light background, and the orange grid lines.
    size_t dark = 0;
    size_t light = 0;
    std::set<uint32_t> colours;
    const size_t pixels = image.rgb.size() / 3;
    for (size_t p = 0; p < pixels; ++p) {
        const int r = image.rgb[3 * p];
        const int g = image.rgb[3 * p + 1];
        const int b = image.rgb[3 * p + 2];
        const int luma = (299 * r + 587 * g + 114 * b) / 1000;
        dark += luma < 80;
        light += luma > 200;
        if (colours.size() < 1000) {
            colours.insert(static_cast<uint32_t>(r << 16 | g << 8 | b));
        }
    }
    EXPECT_GT(dark, pixels / 50) << "hardly anything dark: no bits drawn";
    EXPECT_GT(light, pixels / 5) << "hardly anything light: no page background";
    EXPECT_GT(colours.size(), 8u) << "too few colours for text, bits and grid";
    // The top-left corner is the page's white background, not a browser error page.
    EXPECT_EQ(image.rgb[0], 255);
    EXPECT_EQ(image.rgb[1], 255);
    EXPECT_EQ(image.rgb[2], 255);
}

INSTANTIATE_TEST_SUITE_P(group_counts, browser_test, ::testing::Values(1, 5));

}  // namespace
}  // namespace tembris
