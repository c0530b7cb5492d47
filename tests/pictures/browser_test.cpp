// The report page in a real browser: headless Chromium renders it to a PNG of the window's
// size that shows the page, not an empty or failed one, and lays it out no wider than
// windows of 1024 and 1280 pixels, the working vectors' cells 12 pixels tall.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "headless_chromium.h"
#include "program_run.h"

namespace tembris {
namespace {

using testing::chromium_path;
using testing::headless_chromium_flags;
using testing::read_file;
using testing::run_program;
using testing::ScratchFolder;

struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;  // three bytes a pixel, rows top to bottom
    std::string error;         // why the file is not a PNG this test can read
};

// The screenshot through libpng's simplified reader, as 8-bit RGB whatever its form.
Image decode_png(const std::string& file) {
    Image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, file.data(), file.size()) == 0) {
        image.error = std::string("not a PNG: ") + png.message;
        return image;
    }
    png.format = PNG_FORMAT_RGB;
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) == 0) {
        image.error = std::string("the image does not decode: ") + png.message;
        png_image_free(&png);
        return image;
    }
    image.width = png.width;
    image.height = png.height;
    return image;
}

// Chromium's flags for a headless run in a window of width x height that reaches nothing
// outside the machine; `output` is --screenshot=FILE or --dump-dom.
std::vector<std::string> chromium_arguments(const ScratchFolder& folder, int width, int height,
                                            const std::string& output,
                                            const std::filesystem::path& page) {
    std::vector<std::string> arguments = headless_chromium_flags(
        folder / "profile",
        {"--hide-scrollbars", output,
         "--window-size=" + std::to_string(width) + "," + std::to_string(height)});
    arguments.push_back("file://" + page.string());
    return arguments;
}

// Renders `page` in a window of width x height and decodes the screenshot.
Image screenshot(const std::filesystem::path& page, int width, int height,
                 const ScratchFolder& folder) {
    std::filesystem::remove(folder / "page.png");
    const auto result =
        run_program(chromium_path,
                    chromium_arguments(folder, width, height,
                                       "--screenshot=" + (folder / "page.png").string(), page),
                    "", folder.path(), 120);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(result.timed_out);
    if (!std::filesystem::exists(folder / "page.png")) {
        ADD_FAILURE() << "Chromium wrote no screenshot:\n" << result.err;
        return {};
    }
    return decode_png(read_file(folder / "page.png"));
}

// What the browser's layout gives: the page's scroll width against the window's, and the
// height on screen of each picture of one row (the working vectors, the peeling's steps).
struct Layout {
    int scroll_width = -1;
    int client_width = -1;
    std::vector<std::string> vectors;  // "name height rows"
};

// A copy of the page with a script that writes the layout into the page, which Chromium
// then prints; the page itself holds no script.
Layout layout_of(const std::filesystem::path& page, int width, const ScratchFolder& folder) {
    std::string copy = read_file(page);
    const std::string script =
        "<script>const d=document.documentElement;let t='scroll '+d.scrollWidth+' client '+"
        "d.clientWidth+'\\n';for(const v of document.querySelectorAll('svg[data-rows=\"1\"]'))"
        "t+='vector '+(v.getAttribute('data-vector')||v.getAttribute('data-before-step')||"
        "v.getAttribute('data-removed-row'))+' '+v.getBoundingClientRect().height+' '+"
        "v.getAttribute('data-rows')+'\\n';const p=document.createElement('pre');"
        "p.id='layout';p.textContent=t;document.body.appendChild(p);</script>";
    copy.insert(copy.rfind("</body>"), script);
    testing::write_file(folder / "measured.html", copy);
    const auto result =
        run_program(chromium_path,
                    chromium_arguments(folder, width, 900, "--dump-dom", folder / "measured.html"),
                    "", folder.path(), 120);
    EXPECT_EQ(result.status, 0) << result.err;
    Layout layout;
    const size_t start = result.out.find("<pre id=\"layout\">");
    if (start == std::string::npos) {
        ADD_FAILURE() << "no layout in Chromium's output";
        return layout;
    }
    std::istringstream lines(
        result.out.substr(start + 17, result.out.find("</pre>", start) - start - 17));
    std::string word;
    while (lines >> word) {
        if (word == "scroll") {
            lines >> layout.scroll_width >> word >> layout.client_width;
        } else if (word == "vector") {
            std::string name, height, rows;
            lines >> name >> height >> rows;
            layout.vectors.push_back(name + " " + height + " " + rows);
        }
    }
    return layout;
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

    for (const int width : {1024, 1280}) {
        SCOPED_TRACE("window " + std::to_string(width) + " pixels wide");
        const int height = 1600;
        const Image image = screenshot(page, width, height, folder);
        ASSERT_EQ(image.error, "");
        ASSERT_EQ(image.width, static_cast<uint32_t>(width));
        ASSERT_EQ(image.height, static_cast<uint32_t>(height));

        // A page that failed to load or draw is one colour, or nearly. The report shows
        // dark bits and text on a light background, and the orange grid lines.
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

        // No picture makes the page wider than the window, and every working vector keeps
        // its cells 12 pixels tall (one row, and the band of its column numbers above).
        const Layout layout = layout_of(page, width, folder);
        EXPECT_GT(layout.client_width, width - 40);
        EXPECT_LE(layout.scroll_width, layout.client_width) << "the page scrolls sideways";
        EXPECT_GE(layout.vectors.size(), 10u);
        for (const std::string& vector : layout.vectors) {
            std::istringstream fields(vector);
            std::string name;
            double shown = 0;
            int rows = 0;
            fields >> name >> shown >> rows;
            EXPECT_EQ(rows, 1) << name;
            EXPECT_EQ(shown, 36.0) << name << ": 12 pixels of cells and 24 of numbers";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(group_counts, browser_test, ::testing::Values(1, 5));

}  // namespace
}  // namespace tembris
