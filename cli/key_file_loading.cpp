// Loading a public-key or private-key file into a key set of the file's own size.
#include "cli/key_file_loading.h"

#include <cstdio>
#include <vector>

#include "cli/failures.h"
#include "cli/input_file.h"
#include "cli/phrase_options.h"
#include "cli/private_key_recovery.h"
#include "keystore/key_files.h"

namespace tembris {

namespace {

// Far above the largest private-key file (five groups: about 13 KB).
constexpr size_t key_file_limit = 1 << 20;

struct MemoryStream {
    std::FILE* file;
    explicit MemoryStream(std::vector<uint8_t>& bytes)
        : file(::fmemopen(bytes.data(), bytes.size(), "rb")) {}
    ~MemoryStream() {
        if (file != nullptr) {
            std::fclose(file);
        }
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
};

uint16_t word_at(const std::vector<uint8_t>& bytes, size_t index) {
    return static_cast<uint16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
}

// The group count that the file's first header (public_key_K, 2P x L) describes.
int groups_of_first_header(const std::vector<uint8_t>& bytes, const std::string& refusal) {
    if (bytes.size() < 8) {
        throw WorkFailure(refusal + ": it is too short");
    }
    const int rows = word_at(bytes, 0);
    const int columns = word_at(bytes, 1);
    const int row_width = word_at(bytes, 2);
    const int size = word_at(bytes, 3);
    const int groups = columns / bits_per_group;
    if (columns % bits_per_group != 0 || groups < fewest_groups || groups > most_groups ||
        rows != 2 * columns || row_width != (columns + 15) / 16 || size != rows * row_width) {
        throw WorkFailure(refusal + ": its header describes no key of 1 to 5 groups");
    }
    return groups;
}

std::string reason_of(RecordCheck check) {
    switch (check) {
        case RecordCheck::rows_differ:
        case RecordCheck::header_differs:
            return "a record's header does not fit the key's size";
        case RecordCheck::incomplete:
            return "it ends inside a key";
        case RecordCheck::read_failed:
            return "it cannot be read";
        case RecordCheck::not_a_permutation:
            return "its key_Jumble is not a permutation";
        case RecordCheck::ok:
            break;
    }
    return "it is damaged";
}

// Parses once to check the whole file without touching the key set, then reads it in:
// the reader's header checks, which end the process, can no longer fail.
template <typename Parse, typename Read>
void load_whole(std::vector<uint8_t>& bytes, Crypto& C, const std::string& refusal, Parse parse,
                Read read) {
    {
        MemoryStream check(bytes);
        if (check.file == nullptr) {
            fail_with_errno(refusal);
        }
        const KeyFileContents contents = parse(check.file, C);
        if (contents.result.check != RecordCheck::ok) {
            throw WorkFailure(refusal + ": " + reason_of(contents.result.check));
        }
        if (std::ftell(check.file) != static_cast<long>(bytes.size())) {
            throw WorkFailure(refusal + ": it has bytes after its keys");
        }
    }
    MemoryStream load(bytes);
    if (load.file == nullptr || read(load.file, C) != RecordCheck::ok) {
        throw WorkFailure(refusal + ": it cannot be read");
    }
}

}  // namespace

std::unique_ptr<Crypto> load_public_key_file(const std::string& name) {
    const std::string refusal = name + " is not a public-key file";
    std::vector<uint8_t> bytes = read_small_file(name, key_file_limit);
    const int groups = groups_of_first_header(bytes, refusal);
    auto C = std::make_unique<Crypto>(static_cast<int16_t>(bits_per_group * groups));
    load_whole(bytes, *C, refusal, parse_public_key, read_public_key);
    return C;
}

std::unique_ptr<Crypto> load_private_key_file(const std::string& name) {
    const std::string refusal = name + " is not a private-key file";
    std::vector<uint8_t> bytes = read_small_file(name, key_file_limit);
    const int groups = groups_of_first_header(bytes, refusal);
    // A public-key file is the first record of a private-key file and nothing more.
    if (bytes.size() == 8 + 2 * static_cast<size_t>(word_at(bytes, 3))) {
        throw WorkFailure(refusal + ": it holds a public key only");
    }
    auto C = std::make_unique<Crypto>(static_cast<int16_t>(bits_per_group * groups));
    load_whole(bytes, *C, refusal, parse_private_and_public_keys, read_private_and_public_keys);
    if (!recover_A_and_inverse(*C)) {
        throw WorkFailure(refusal + ": its key_T_with_noise holds no invertible A");
    }
    return C;
}

}  // namespace tembris
