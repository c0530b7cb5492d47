// What every HTML page of pictures starts with: the head that lays it out for a phone as
// for a wide window, and the one style sheet of the report pages and the browser page.
#pragma once

#include <string>
#include <string_view>

namespace tembris {

// The style sheet: pictures keep the size they are drawn at (their numbers stay readable)
// and scroll inside their own box when the window is narrower, as wide tables do; nothing
// makes the page itself scroll sideways.
std::string_view page_style();

// From the doctype to the end of the head: the character set, the viewport of a phone's
// width, the title and the style sheet.
std::string page_head(std::string_view title);

}  // namespace tembris
