// Loading a public-key or private-key file into a key set of the file's own size.
#include "cli/key_file_loading.h"

#include <cstdint>
#include <vector>

#include "cli/failures.h"
#include "cli/input_file.h"
#include "keystore/key_file_bytes.h"

namespace tembris {

namespace {

std::unique_ptr<Crypto> read_whole(const std::string& name, KeyFileKind kind) {
    const std::vector<uint8_t> bytes = read_small_file(name, key_file_read_limit);
    KeySetReading reading = key_set_from_key_file(bytes, kind, name);
    if (!reading.ok()) {
        throw WorkFailure(reading.text);
    }
    return std::move(reading.key_set);
}

}  // namespace

std::unique_ptr<Crypto> load_public_key_file(const std::string& name) {
    return read_whole(name, KeyFileKind::public_key);
}

std::unique_ptr<Crypto> load_private_key_file(const std::string& name) {
    return read_whole(name, KeyFileKind::private_key);
}

}  // namespace tembris
