// Reading a command's input: whole buffers, put-back bytes, same-file checks.
#include "cli/input_file.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "blockio/stream_length.h"
#include "cli/failures.h"
#include "cli/standard_descriptors.h"
#include "platform/named_file.h"

// Offsets and sizes of files past 2 GiB, on 32-bit machines too (the build's
// _FILE_OFFSET_BITS=64).
static_assert(sizeof(off_t) == 8, "files past 2 GiB need a 64-bit off_t");

namespace tembris {

namespace {

// Where the stream stands in its regular file before the input is read; 0 for pipes.
uint64_t start_of(std::FILE* stream) {
    const off_t at = ::ftello(stream);
    return at > 0 ? static_cast<uint64_t>(at) : 0;
}

// The files of sysfs claim a page's size whatever they hold, and procfs files none: their
// size says nothing about where they end.
bool sizes_are_nominal(std::FILE* stream) {
    struct statfs system {};
    return ::fstatfs(::fileno(stream), &system) == 0 &&
           (system.f_type == SYSFS_MAGIC || system.f_type == PROC_SUPER_MAGIC);
}

}  // namespace

InputFile::InputFile(const std::string& name) : display_(display_name(name, false)) {
    if (name.empty() || name == "-") {
        if (standard_descriptor_was_closed(0)) {
            errno = EBADF;
            fail_with_errno("cannot read " + display_);
        }
        standard_input_ = true;
        stream_ = stdin;
    } else {
        stream_ = open_named_file(name, "rb");
        if (stream_ == nullptr) {
            fail_with_errno("cannot open " + display_);
        }
    }
    // An input the system cannot describe is refused here, before any output begins: a
    // regular file whose size is unknown would otherwise be read as a pipe is, and a framed
    // file's final blocks would not be checked before its plaintext goes out.
    struct stat info {};
    const bool described = ::fstat(::fileno(stream_), &info) == 0;
    if (!described || S_ISDIR(info.st_mode)) {
        const int reason = described ? EISDIR : errno;
        if (!standard_input_) {
            std::fclose(stream_);
        }
        stream_ = nullptr;
        errno = reason;
        fail_with_errno("cannot read " + display_);
    }
    start_ = start_of(stream_);
    const off_t at = ::ftello(stream_);
    if (S_ISREG(info.st_mode) && at >= 0 && at <= info.st_size && !sizes_are_nominal(stream_)) {
        expected_ = static_cast<uint64_t>(info.st_size - at);
    }
}

InputFile::InputFile(std::FILE* stream, std::string display)
    : display_(std::move(display)), stream_(stream), owned_(false), start_(start_of(stream)) {}

InputFile::~InputFile() {
    if (stream_ != nullptr && !standard_input_ && owned_) {
        std::fclose(stream_);
    }
}

size_t InputFile::read(uint8_t* bytes, size_t count) {
    size_t done = 0;
    if (!put_back_.empty()) {
        done = std::min(count, put_back_.size());
        std::memcpy(bytes, put_back_.data(), done);
        put_back_.erase(put_back_.begin(), put_back_.begin() + static_cast<ptrdiff_t>(done));
    }
    if (announce_ && done < count && !ended_) {
        announce_ = false;
        if (standard_input_ && ::isatty(0) == 1 && ::isatty(2) == 1) {
            std::fflush(stdout);
            std::fputs("tembris: reading standard input; end it with Ctrl-D\n", stderr);
            std::fflush(stderr);
        }
    }
    while (done < count && !ended_) {
        const size_t wanted = count - done;
        const size_t n = std::fread(bytes + done, 1, wanted, stream_);
        done += n;
        consumed_ += n;
        if (n < wanted) {
            if (std::ferror(stream_)) {
                fail_with_errno("cannot read " + display_);
            }
            ended_ = true;
            if (expected_ && consumed_ < *expected_) {
                throw WorkFailure(display_ + " changed while it was read (" +
                                  std::to_string(consumed_) + " of " + std::to_string(*expected_) +
                                  " bytes)");
            }
        }
    }
    return done;
}

void InputFile::put_back(const uint8_t* bytes, size_t count) {
    put_back_.insert(put_back_.begin(), bytes, bytes + count);
}

std::optional<uint64_t> InputFile::bytes_left() const {
    const std::optional<uint64_t> left = bytes_left_in(stream_);
    if (!left) {
        return std::nullopt;
    }
    return *left + put_back_.size();
}

std::optional<uint64_t> InputFile::regular_size() const {
    struct stat info {};
    if (::fstat(::fileno(stream_), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    const auto size = static_cast<uint64_t>(info.st_size);
    return size > start_ ? size - start_ : 0;
}

bool InputFile::read_at(uint64_t offset, uint8_t* bytes, size_t count) const {
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(::fileno(stream_), bytes + done, count - done,
                                  static_cast<off_t>(start_ + offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void wait_for_input(InputFile& input) {
    uint8_t first = 0;
    const size_t n = input.read(&first, 1);
    input.put_back(&first, n);
}

std::vector<uint8_t> read_small_file(const std::string& name, size_t limit) {
    OwnedFile file(open_named_file(name, "rb"));
    if (!file) {
        fail_with_errno("cannot open " + name);
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[4096];
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.insert(bytes.end(), buffer, buffer + n);
        if (n < sizeof buffer || bytes.size() > limit) {
            if (std::ferror(file.get())) {
                fail_with_errno("cannot read " + name);
            }
            return bytes;
        }
    }
}

}  // namespace tembris
