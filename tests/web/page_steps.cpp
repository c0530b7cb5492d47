// The steps the page's browser tests share.
#include "page_steps.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "known_answers.h"
#include "link_encoding.h"

namespace tembris::testing::page_steps {

const std::string program_path = TEMBRIS_BIN;
const std::string page_path = TEMBRIS_PAGE;

// A count as the page writes it, its thousands grouped: 1,048,577.
std::string grouped(size_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string key_fragment(int groups, const std::string& phrase) {
    return "groups=" + std::to_string(groups) + "&phrase=" + url_encoded(phrase);
}

// The page opened with `fragment`, once it has done what the fragment asks.
void open_page(BrowserSession& browser, const std::string& fragment, const Window& window) {
    browser.open("file://" + page_path + (fragment.empty() ? "" : "#" + fragment), window.width,
                 window.height, window.phone);
    ASSERT_TRUE(browser.wait_for("document.body.dataset.state === 'ready'", 60))
        << "state " << browser.evaluate("document.body.dataset.state").text;
}

std::string text_of(BrowserSession& browser, const std::string& id) {
    return browser.evaluate("document.getElementById(" + json_quoted(id) + ").textContent").text;
}

bool wait_for_line(BrowserSession& browser, const std::string& id, const std::string& start,
                   int seconds) {
    return browser.wait_for(
        "/^" + start + "/.test(document.getElementById(" + json_quoted(id) + ").textContent)",
        seconds);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

// Nothing scrolls sideways: the page is as wide as the window, laid out at its width.
void expect_fits(BrowserSession& browser, const Window& window, const std::string& what) {
    const auto sizes = browser.evaluate(
        "[document.documentElement.scrollWidth, document.body.scrollWidth, innerWidth]");
    EXPECT_EQ(sizes.items[2].number, window.width) << what << ": laid out at another width";
    EXPECT_LE(sizes.items[0].number, window.width) << what << ": the page scrolls sideways";
    EXPECT_LE(sizes.items[1].number, window.width) << what << ": the body scrolls sideways";
}

// Every number drawn on a picture is at least 9 pixels tall on the screen.
void expect_readable_numbers(BrowserSession& browser, const std::string& what) {
    const auto found = browser.evaluate(R"((() => {
        let drawn = 0;
        const small = [];
        for (const t of document.querySelectorAll("svg text")) {
            if (t.getClientRects().length === 0) continue;
            ++drawn;
            const size = parseFloat(getComputedStyle(t).fontSize) * t.getScreenCTM().d;
            if (size < 9) small.push(t.textContent + " at " + size.toFixed(2) + " px");
        }
        return [drawn, small.slice(0, 5).join(", ")];
    })())");
    EXPECT_GT(found.items[0].number, 0) << what << ": no numbers drawn";
    EXPECT_EQ(found.items[1].text, "") << what << ": numbers under 9 px";
}

void expect_quiet(BrowserSession& browser, const std::string& what) {
    // What the page or its worker said last is still on its way: a moment to hear it.
    browser.evaluate("new Promise((done) => setTimeout(done, 200))");
    EXPECT_TRUE(browser.messages().empty()) << what << ":\n" << joined(browser.messages());
}

// A file of `size` bytes that are not all alike.
void write_pattern(const std::filesystem::path& file, size_t size) {
    std::string bytes(size, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(x >> 23);
    }
    testing::write_file(file, bytes);
}

// tembris encrypt of `plain` for the known key set of `groups`.
std::string command_line_encryption(int groups, const std::filesystem::path& plain,
                                    const ScratchFolder& folder) {
    const auto made =
        run_program(program_path,
                    {"encrypt", "-g", std::to_string(groups), "--phrase-file",
                     g_path(groups, "phrase").string(), "-o", "cli.tbr", plain.string()},
                    "", folder.path(), 300);
    EXPECT_EQ(made.status, 0) << made.err;
    return read_file(folder / "cli.tbr");
}

}  // namespace tembris::testing::page_steps
