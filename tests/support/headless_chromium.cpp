// The browser tests' one set of Chromium flags.
#include "headless_chromium.h"

#include <unistd.h>

namespace tembris::testing {

std::vector<std::string> headless_chromium_flags(const std::filesystem::path& profile,
                                                 const std::vector<std::string>& more) {
    std::vector<std::string> flags = {"--headless",
                                      "--disable-gpu",
                                      "--disable-quic",
                                      "--no-first-run",
                                      "--disable-background-networking",
                                      "--disable-component-update",
                                      "--disable-sync",
                                      "--user-data-dir=" + profile.string()};
    flags.insert(flags.end(), more.begin(), more.end());
    if (::geteuid() == 0) {
        flags.push_back("--no-sandbox");
    }
    return flags;
}

}  // namespace tembris::testing
