// Preloaded into the program by cli_large_files_test: the system cannot describe standard
// input, as fstat fails with EOVERFLOW in a program built without large-file support when
// its input is a file past 2 GiB. Every other descriptor is described as usual.
#include <dlfcn.h>

#include <cerrno>

namespace {

using Describe = int (*)(int, void*);

int describe(const char* name, int fd, void* info) {
    if (fd == 0) {
        errno = EOVERFLOW;
        return -1;
    }
    const auto next = reinterpret_cast<Describe>(::dlsym(RTLD_NEXT, name));
    if (next == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    return next(fd, info);
}

}  // namespace

// The names a program's fstat reaches: 64-bit machines, the large-file interface, and
// 32-bit machines with a 64-bit time_t. <sys/stat.h> is not included, so that none of
// these is redirected to another.
extern "C" int fstat(int fd, void* info) { return describe("fstat", fd, info); }
extern "C" int fstat64(int fd, void* info) { return describe("fstat64", fd, info); }
extern "C" int __fstat64_time64(int fd, void* info) {
    return describe("__fstat64_time64", fd, info);
}
