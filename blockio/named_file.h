// Opening a file by the name a user typed, whole.
#pragma once

#include <cstdio>
#include <string>

namespace tembris {

// Opens `name` with the stdio `mode`, or gives null. A name is used at its full length;
// one that holds a zero byte cannot be passed on as typed and is refused rather than
// cut short, so no file other than the one named is ever opened.
std::FILE* open_named_file(const std::string& name, const char* mode);

}  // namespace tembris
