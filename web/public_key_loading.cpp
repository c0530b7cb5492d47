// Public-key files from bytes, read by the key files' silent reader.
#include "web/public_key_loading.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "keystore/key_files.h"

namespace tembris {

namespace {

constexpr size_t header_bytes = 8;

}  // namespace

LoadedPublicKey load_public_key(const std::string& name, const uint8_t* bytes, size_t count) {
    LoadedPublicKey loaded;
    const std::string refusal = name + " is not a public-key file";
    if (count < header_bytes) {
        loaded.error = refusal + ": it is too short";
        return loaded;
    }
    // fmemopen reads the caller's bytes in place and writes nothing.
    std::vector<uint8_t> copy(bytes, bytes + count);
    std::FILE* input = ::fmemopen(copy.data(), copy.size(), "rb");
    if (input == nullptr) {
        loaded.error = refusal + ": it cannot be read";
        return loaded;
    }
    KeySetFromFile read = read_key_set(input, KeyFileKind::public_key);
    const bool more = std::fgetc(input) != EOF;
    std::fclose(input);
    if (read.result.groups == 0) {
        loaded.error = refusal + ": its header describes no key of 1 to 5 groups";
        return loaded;
    }
    if (!read.result.ok()) {
        loaded.error = refusal + (read.result.record.check == RecordCheck::incomplete
                                      ? ": it ends inside a key"
                                      : ": it is damaged");
        return loaded;
    }
    if (more) {
        loaded.error = refusal + ": it has bytes after its keys";
        return loaded;
    }
    loaded.keys = std::move(read.key_set);
    return loaded;
}

}  // namespace tembris
