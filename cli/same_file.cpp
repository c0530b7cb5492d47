// Same-file checks over every pair of names of a command.
#include "cli/same_file.h"

#include <sys/stat.h>

#include "cli/failures.h"

namespace tembris {

namespace {

bool is_standard(const std::string& name) { return name.empty() || name == "-"; }

// The file a name reaches, if it is an existing regular file.
bool regular_file_of(const NamedFile& file, struct stat& info) {
    const int found = is_standard(file.name) ? ::fstat(file.written ? 1 : 0, &info)
                                             : ::stat(file.name.c_str(), &info);
    return found == 0 && S_ISREG(info.st_mode);
}

// A character device (/dev/null, a terminal) is no file that a write replaces or a read
// exhausts: named twice, it is two ends of the device.
bool is_character_device(const std::string& name) {
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

bool reach_one_file(const NamedFile& a, const NamedFile& b) {
    if (!is_standard(a.name) && a.name == b.name) {
        return !is_character_device(a.name);
    }
    struct stat x {};
    struct stat y {};
    return regular_file_of(a, x) && regular_file_of(b, y) && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
}

// "the output out", but "standard output" rather than "the output standard output".
std::string described(const NamedFile& file) {
    if (is_standard(file.name)) {
        return display_name(file.name, file.written);
    }
    return file.role + " " + display_name(file.name, file.written);
}

}  // namespace

void refuse_same_files(const std::vector<NamedFile>& files) {
    for (size_t i = 0; i < files.size(); ++i) {
        for (size_t j = i + 1; j < files.size(); ++j) {
            const NamedFile& a = files[i];
            const NamedFile& b = files[j];
            if (a.role.empty() || b.role.empty() || (!a.written && !b.written)) {
                continue;
            }
            if (reach_one_file(a, b)) {
                throw UsageFailure(described(a) + " and " + described(b) + " are the same file");
            }
        }
    }
}

}  // namespace tembris
