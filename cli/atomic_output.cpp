// Temporary file beside the target, renamed over it only when everything succeeded.
#include "cli/atomic_output.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "cli/failures.h"
#include "cli/output_names.h"
#include "cli/standard_descriptors.h"
#include "platform/named_file.h"

namespace tembris {

namespace {

// Temporary names that a terminating signal must remove. Plain arrays, so the handler
// only reads memory and calls unlink, both safe there.
constexpr int cleanup_slots = 4;
char cleanup_names[cleanup_slots][PATH_MAX];
volatile sig_atomic_t cleanup_used[cleanup_slots];
bool handlers_installed = false;
// The signals that end a command from the keyboard or from outside (Ctrl-C, Ctrl-\, kill,
// a closed terminal): each removes the temporary files first, then ends the process as it
// would have.
constexpr int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void remove_temporaries_and_reraise(int signal_number) {
    for (int i = 0; i < cleanup_slots; ++i) {
        if (cleanup_used[i]) {
            ::unlink(cleanup_names[i]);
        }
    }
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void install_handlers() {
    if (handlers_installed) {
        return;
    }
    handlers_installed = true;
    for (int signal_number : cleanup_signals) {
        struct sigaction old {};
        ::sigaction(signal_number, nullptr, &old);
        if (old.sa_handler == SIG_IGN) {
            continue;  // a signal the caller chose to ignore stays ignored
        }
        struct sigaction action {};
        action.sa_handler = remove_temporaries_and_reraise;
        ::sigemptyset(&action.sa_mask);
        ::sigaction(signal_number, &action, nullptr);
    }
}

int remember(const std::string& name) {
    if (name.size() >= PATH_MAX) {
        return -1;
    }
    for (int i = 0; i < cleanup_slots; ++i) {
        if (!cleanup_used[i]) {
            std::memcpy(cleanup_names[i], name.c_str(), name.size() + 1);
            cleanup_used[i] = 1;
            return i;
        }
    }
    return -1;
}

void forget(int slot) {
    if (slot >= 0) {
        cleanup_used[slot] = 0;
    }
}

mode_t creation_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

namespace {

// Where the name of an output leads, or WorkFailure for a link that may not be followed.
LinkEnd followed_output(const std::string& target) {
    const LinkEnd end = follow_links(target);
    if (end.kind == LinkEnd::nothing) {
        throw WorkFailure(display_name(target, true) + " is a symbolic link to nothing");
    }
    if (end.kind == LinkEnd::shared_folder) {
        throw WorkFailure(display_name(target, true) +
                          " is a symbolic link in a shared folder; name its target");
    }
    return end;
}

}  // namespace

AtomicOutput::AtomicOutput(const std::string& target, bool owner_only)
    : target_(target), display_(display_name(target, true)) {
    if (const std::optional<int> fd = output_descriptor(target)) {
        if (standard_descriptor_was_closed(*fd)) {
            errno = EBADF;
            fail_with_errno("cannot write " + display_);
        }
        standard_output_ = true;
        if (*fd == 1) {
            stream_ = stdout;
            return;
        }
        // A descriptor open for reading only is refused as a write to it would be.
        const int flags = ::fcntl(*fd, F_GETFL);
        if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) {
            errno = EBADF;
            fail_with_errno("cannot write " + display_);
        }
        // A stream of its own on a copy of the descriptor, closed without closing it.
        const int copy = flags >= 0 ? ::fcntl(*fd, F_DUPFD_CLOEXEC, 3) : -1;
        stream_ = copy >= 0 ? ::fdopen(copy, "wb") : nullptr;
        if (stream_ == nullptr) {
            if (copy >= 0) {
                ::close(copy);
            }
            fail_with_errno("cannot write " + display_);
        }
        owns_descriptor_stream_ = true;
        return;
    }
    // A link is followed to the file it leads to, which is replaced while the link stays.
    const LinkEnd end = followed_output(target);
    target_ = end.path;
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        stream_ = owner_only ? open_owner_only_file(target_) : open_named_file(target_, "wb");
        if (stream_ == nullptr) {
            fail_with_errno("cannot open " + display_);
        }
        return;
    }
    if (target.find('\0') != std::string::npos) {
        throw WorkFailure("cannot open " + display_ + ": the name holds a zero byte");
    }
    std::filesystem::path folder = std::filesystem::path(target_).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::string pattern = (folder / (std::string(temporary_prefix) + "XXXXXX")).string();
    install_handlers();
    // Signals wait until the name is recorded, so none can leave it behind unrecorded.
    sigset_t blocked, previous;
    ::sigemptyset(&blocked);
    for (int signal_number : cleanup_signals) {
        ::sigaddset(&blocked, signal_number);
    }
    ::sigprocmask(SIG_BLOCK, &blocked, &previous);
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    const int saved_errno = errno;
    if (fd >= 0) {
        temporary_ = pattern;
        slot_ = remember(temporary_);
    }
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (fd < 0) {
        errno = saved_errno;
        fail_with_errno("cannot create a temporary file beside " + display_);
    }
    // mkostemp makes the file 0600, which owner-only outputs keep.
    if (!owner_only) {
        const mode_t mode = exists ? (existing.st_mode & 07777) : creation_mode();
        ::fchmod(fd, mode);
    }
    stream_ = ::fdopen(fd, "wb");
    if (stream_ == nullptr) {
        const int e = errno;
        ::close(fd);
        discard();
        errno = e;
        fail_with_errno("cannot create a temporary file beside " + display_);
    }
}

AtomicOutput::~AtomicOutput() {
    if (!committed_) {
        discard();
    }
}

void AtomicOutput::discard() {
    if (stream_ != nullptr && (!standard_output_ || owns_descriptor_stream_)) {
        std::fclose(stream_);
    }
    stream_ = nullptr;
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        forget(slot_);
        slot_ = -1;
        temporary_.clear();
    }
}

void AtomicOutput::write(const uint8_t* bytes, size_t count) {
    if (count == 0) {
        return;
    }
    if (std::fwrite(bytes, 1, count, stream_) != count) {
        fail_with_errno("cannot write " + display_);
    }
}

void AtomicOutput::commit(bool replace) {
    if (standard_output_ && !owns_descriptor_stream_) {
        if (std::fflush(stdout) != 0) {
            fail_with_errno("cannot write " + display_);
        }
        committed_ = true;
        return;
    }
    if (std::fflush(stream_) != 0) {
        fail_with_errno("cannot write " + display_);
    }
    std::FILE* stream = stream_;
    stream_ = nullptr;
    if (std::fclose(stream) != 0) {
        fail_with_errno("cannot write " + display_);
    }
    if (!temporary_.empty()) {
        if (!replace) {
            place_new();
            created_ = true;
        } else if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            fail_with_errno("cannot replace " + display_);
        }
        forget(slot_);
        slot_ = -1;
        temporary_.clear();
    }
    committed_ = true;
}

// A hard link to the temporary file makes the target only if no file has that name,
// however late one appeared; where links cannot be made, the name is checked just before
// the rename.
void AtomicOutput::place_new() {
    if (::link(temporary_.c_str(), target_.c_str()) == 0) {
        ::unlink(temporary_.c_str());
        return;
    }
    struct stat existing {};
    if (errno == EEXIST || ::lstat(target_.c_str(), &existing) == 0) {
        throw WorkFailure(display_ + " exists (use --force to replace it)");
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail_with_errno("cannot write " + display_);
    }
}

void refuse_existing(const std::string& target) {
    if (output_descriptor(target)) {
        return;
    }
    const std::string place = followed_output(target).path;
    struct stat existing {};
    if (::stat(place.c_str(), &existing) == 0 &&
        (S_ISCHR(existing.st_mode) || S_ISFIFO(existing.st_mode))) {
        return;  // a device or a pipe is written, not replaced
    }
    if (::lstat(place.c_str(), &existing) == 0) {
        throw WorkFailure(display_name(target, true) + " exists (use --force to replace it)");
    }
}

}  // namespace tembris
