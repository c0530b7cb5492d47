// The rest of a regular file from its size and the stream's position (which counts what the
// stream has buffered but not yet given out).
#include "blockio/stream_length.h"

#include <sys/stat.h>

namespace tembris {

std::optional<uint64_t> bytes_left_in(std::FILE* stream) {
    struct stat info {};
    if (::fstat(::fileno(stream), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    const off_t at = ::ftello(stream);
    if (at < 0) {
        return std::nullopt;
    }
    return at >= info.st_size ? 0 : static_cast<uint64_t>(info.st_size - at);
}

}  // namespace tembris
