// Public-key files from bytes: the header names the group count, the record the key.
#include "web/public_key_loading.h"

#include <cstdio>
#include <vector>

#include "cipher/group_count.h"
#include "keystore/key_files.h"

namespace tembris {

namespace {

constexpr size_t header_bytes = 8;

int header_word(const uint8_t* bytes, size_t i) {
    return static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
}

}  // namespace

LoadedPublicKey load_public_key(const std::string& name, const uint8_t* bytes, size_t count) {
    LoadedPublicKey loaded;
    const std::string refusal = name + " is not a public-key file";
    if (count < header_bytes) {
        loaded.error = refusal + ": it is too short";
        return loaded;
    }
    const int groups = groups_of_public_key_header(header_word(bytes, 0), header_word(bytes, 1),
                                                   header_word(bytes, 2), header_word(bytes, 3));
    if (groups == 0) {
        loaded.error = refusal + ": its header describes no key of 1 to 5 groups";
        return loaded;
    }
    auto keys = std::make_unique<Crypto>(block_length_of(groups));
    // fmemopen reads the caller's bytes in place and writes nothing.
    std::vector<uint8_t> copy(bytes, bytes + count);
    std::FILE* input = ::fmemopen(copy.data(), copy.size(), "rb");
    if (input == nullptr) {
        loaded.error = refusal + ": it cannot be read";
        return loaded;
    }
    const KeyFileContents contents = parse_public_key(input, *keys);
    const bool more = std::fgetc(input) != EOF;
    std::fclose(input);
    if (contents.result.check != RecordCheck::ok) {
        loaded.error =
            refusal + (contents.result.check == RecordCheck::incomplete ? ": it ends inside a key"
                                                                        : ": it is damaged");
        return loaded;
    }
    if (more) {
        loaded.error = refusal + ": it has bytes after its keys";
        return loaded;
    }
    const std::vector<BitMatrixType>& words = contents.records[0];
    std::copy(words.begin(), words.end(), keys->public_key_K->bm);
    loaded.keys = std::move(keys);
    return loaded;
}

}  // namespace tembris
