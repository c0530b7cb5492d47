// Opening a file by the name a user typed, whole.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace tembris {

// Opens `name` with the stdio `mode`, or gives null. A name is used at its full length;
// one that holds a zero byte cannot be passed on as typed and is refused rather than
// cut short, so no file other than the one named is ever opened.
std::FILE* open_named_file(const std::string& name, const char* mode);

// Closes its file when it goes out of scope, so that a command ended half-way by a
// fatal check that unwinds (as in the fuzz harnesses) leaves no file open.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace tembris
