// What a link to the page carries: its fragment's values percent-encoded, and bytes in
// base64, as the page's own download links and file hooks hold them.
#pragma once

#include <string>

namespace tembris::testing {

// Percent-encoding of everything but the unreserved characters.
std::string url_encoded(const std::string& text);

// Standard base64 with '=' padding.
std::string base64(const std::string& bytes);

}  // namespace tembris::testing
