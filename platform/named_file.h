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

// Opens `name` for binary writing as a file that only its owner may read or write, for
// keys held in the clear: a new file is created with that mode, an existing regular file
// gets it before it is emptied, and nothing is emptied when the mode cannot be set.
// Devices (such as /dev/full) keep their own mode. Null when any step fails.
std::FILE* open_owner_only_file(const std::string& name);

// True when `name` names an existing file that is the very file `open` has open (same
// device and inode), as when a user types one name for both input and output, or the
// output is a link to the input: opening it for writing would empty the input.
bool names_open_file(const std::string& name, std::FILE* open);

// Closes its file when it goes out of scope, so that a command ended half-way by a
// fatal check that unwinds (as in the fuzz harnesses) leaves no file open.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace tembris
