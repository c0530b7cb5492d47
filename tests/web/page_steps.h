// The steps the page's browser tests share: the page opened at a window's size, a status
// line read, the checks every test ends with (no sideways scroll, a quiet console), files
// to give it and the command line's encryption to hold its bytes against.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "browser_session.h"
#include "program_run.h"

namespace tembris::testing::page_steps {

extern const std::string program_path;  // the tembris program
extern const std::string page_path;     // the committed docs/tembris.html

struct Window {
    int width;
    int height;
    bool phone;
};
// A phone's, a small desktop's, a wide one's and a tablet's.
inline constexpr Window windows[] = {
    {390, 844, true}, {1024, 768, false}, {1440, 900, false}, {768, 1024, true}};

// A count as the page writes it, its thousands grouped: 1,048,577.
std::string grouped(size_t n);
std::string key_fragment(int groups, const std::string& phrase);
// The page opened with `fragment`, once it has done what the fragment asks.
void open_page(BrowserSession& browser, const std::string& fragment, const Window& window);
std::string text_of(BrowserSession& browser, const std::string& id);
// Waits up to `seconds` for the line `id` to begin as the JavaScript regular expression
// `start` (written without its slashes and ^) says; false when it never did.
bool wait_for_line(BrowserSession& browser, const std::string& id, const std::string& start,
                   int seconds);
std::string joined(const std::vector<std::string>& lines);
// Nothing scrolls sideways: the page is as wide as the window, laid out at its width.
void expect_fits(BrowserSession& browser, const Window& window, const std::string& what);
// Every number drawn on a picture is at least 9 pixels tall on the screen.
void expect_readable_numbers(BrowserSession& browser, const std::string& what);
// Not a message in the console of the page or of its workers.
void expect_quiet(BrowserSession& browser, const std::string& what);
// A file of `size` bytes that are not all alike.
void write_pattern(const std::filesystem::path& file, size_t size);
// tembris encrypt of `plain` for the known key set of `groups`, into FOLDER/cli.tbr.
std::string command_line_encryption(int groups, const std::filesystem::path& plain,
                                    const ScratchFolder& folder);

}  // namespace tembris::testing::page_steps
