// Opening a file by the name a user typed, whole.
#include "platform/named_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tembris {

std::FILE* open_named_file(const std::string& name, const char* mode) {
    if (name.find('\0') != std::string::npos) {
        return nullptr;
    }
    return std::fopen(name.c_str(), mode);
}

bool names_open_file(const std::string& name, std::FILE* open) {
    struct stat named {};
    struct stat opened {};
    if (name.find('\0') != std::string::npos || ::stat(name.c_str(), &named) != 0 ||
        ::fstat(::fileno(open), &opened) != 0) {
        return false;
    }
    return named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

std::FILE* open_owner_only_file(const std::string& name) {
    if (name.find('\0') != std::string::npos) {
        return nullptr;
    }
    // The mode is given at creation and set on the open file, never by name, so there is
    // no moment at which another user could open the key file.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return nullptr;
    }
    struct stat status {};
    bool usable = ::fstat(fd, &status) == 0;
    if (usable && S_ISREG(status.st_mode)) {
        usable = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && ::ftruncate(fd, 0) == 0;
    }
    std::FILE* file = usable ? ::fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        ::close(fd);
    }
    return file;
}

}  // namespace tembris
