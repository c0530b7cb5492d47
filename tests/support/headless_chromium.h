// The Chromium the browser tests drive (Debian's), and the flags every one of its runs
// shares.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tembris::testing {

constexpr const char* chromium_path = "/usr/bin/chromium";

// A headless run that reaches nothing outside the machine and keeps its profile in
// `profile`, without Chromium's sandbox when run as root (the sandbox refuses root); with
// `more` (a window's size, an output) added before that.
std::vector<std::string> headless_chromium_flags(const std::filesystem::path& profile,
                                                 const std::vector<std::string>& more = {});

}  // namespace tembris::testing
