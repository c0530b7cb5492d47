// Opening a file by the name a user typed, whole.
#include "blockio/named_file.h"

namespace tembris {

std::FILE* open_named_file(const std::string& name, const char* mode) {
    if (name.find('\0') != std::string::npos) {
        return nullptr;
    }
    return std::fopen(name.c_str(), mode);
}

}  // namespace tembris
