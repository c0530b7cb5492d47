// Output names: descriptors named as files, and symbolic links followed to their targets.
#include "cli/output_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <vector>

namespace tembris {

namespace {

// N of "PREFIX N", in decimal digits alone.
std::optional<int> descriptor_after(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.size() - prefix.size() > 9) {
        return std::nullopt;
    }
    int fd = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return std::nullopt;
        }
        fd = fd * 10 + (name[i] - '0');
    }
    return fd;
}

// As many links as the kernel follows in one name before it calls them a loop.
constexpr int most_links = 40;

}  // namespace

std::optional<int> output_descriptor(const std::string& name) {
    if (name.empty() || name == "-" || name == "/dev/stdout") {
        return 1;
    }
    if (name == "/dev/stderr") {
        return 2;
    }
    if (auto fd = descriptor_after(name, "/dev/fd/")) {
        return fd;
    }
    return descriptor_after(name, "/proc/self/fd/");
}

bool writes_to_terminal(const std::string& name) {
    const std::optional<int> fd = output_descriptor(name);
    return fd && ::isatty(*fd) == 1;
}

LinkEnd follow_links(const std::string& name) {
    std::string path = name;
    for (int links = 0; links <= most_links; ++links) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            return links == 0 ? LinkEnd{LinkEnd::not_a_link, name}
                              : LinkEnd{LinkEnd::nothing, path};
        }
        if (!S_ISLNK(info.st_mode)) {
            return links == 0 ? LinkEnd{LinkEnd::not_a_link, name} : LinkEnd{LinkEnd::target, path};
        }
        std::filesystem::path folder = std::filesystem::path(path).parent_path();
        if (folder.empty()) {
            folder = ".";
        }
        struct stat folder_info {};
        if (::stat(folder.c_str(), &folder_info) == 0 && (folder_info.st_mode & S_ISVTX) != 0 &&
            (folder_info.st_mode & S_IWOTH) != 0 && info.st_uid != ::geteuid() &&
            info.st_uid != folder_info.st_uid) {
            return LinkEnd{LinkEnd::shared_folder, path};
        }
        std::vector<char> contents(PATH_MAX);
        const ssize_t n = ::readlink(path.c_str(), contents.data(), contents.size());
        if (n <= 0 || static_cast<size_t>(n) >= contents.size()) {
            return LinkEnd{LinkEnd::nothing, path};
        }
        const std::string to(contents.data(), static_cast<size_t>(n));
        path = to.front() == '/' ? to : (folder / to).string();
    }
    return LinkEnd{LinkEnd::nothing, path};
}

}  // namespace tembris
