// The failure messages that carry the system's own reason.
#include "cli/failures.h"

#include <cerrno>
#include <cstring>

namespace tembris {

void fail_with_errno(const std::string& what) {
    if (errno == EPIPE) {
        throw ReaderGone(what + ": " + std::strerror(errno));
    }
    throw WorkFailure(what + ": " + std::strerror(errno));
}

std::string display_name(const std::string& name, bool output) {
    if (name.empty() || name == "-") {
        return output ? "standard output" : "standard input";
    }
    return name;
}

}  // namespace tembris
