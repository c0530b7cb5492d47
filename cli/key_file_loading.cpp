// Loading a public-key or private-key file into a key set of the file's own size.
#include "cli/key_file_loading.h"

#include <cstdio>
#include <vector>

#include "cli/failures.h"
#include "cli/input_file.h"
#include "cli/private_key_recovery.h"
#include "keystore/key_files.h"

namespace tembris {

namespace {

// Far above the largest private-key file (five groups: about 13 KB).
constexpr size_t key_file_limit = 1 << 20;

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

// The file whole, and nothing after its keys: a key set of the size its first header
// describes, or WorkFailure starting with `refusal`.
std::unique_ptr<Crypto> read_whole(const std::string& name, KeyFileKind kind,
                                   const std::string& refusal) {
    std::vector<uint8_t> bytes = read_small_file(name, key_file_limit);
    std::FILE* const file = ::fmemopen(bytes.data(), bytes.size(), "rb");
    if (file == nullptr) {
        fail_with_errno(refusal);
    }
    KeySetFromFile read = read_key_set(file, kind);
    const bool bytes_after = std::ftell(file) != static_cast<long>(bytes.size());
    std::fclose(file);
    const KeyFileResult& result = read.result;
    if (!result.first_header_whole) {
        throw WorkFailure(refusal + ": it is too short");
    }
    if (result.groups == 0) {
        throw WorkFailure(refusal + ": its header describes no key of 1 to 5 groups");
    }
    // A public-key file is the first record of a private-key file and nothing more.
    if (kind == KeyFileKind::private_key && result.ends_after_first_record) {
        throw WorkFailure(refusal + ": it holds a public key only");
    }
    if (!result.ok()) {
        throw WorkFailure(refusal + ": " + reason_of(result.record.check));
    }
    if (bytes_after) {
        throw WorkFailure(refusal + ": it has bytes after its keys");
    }
    return std::move(read.key_set);
}

}  // namespace

std::unique_ptr<Crypto> load_public_key_file(const std::string& name) {
    return read_whole(name, KeyFileKind::public_key, name + " is not a public-key file");
}

std::unique_ptr<Crypto> load_private_key_file(const std::string& name) {
    const std::string refusal = name + " is not a private-key file";
    std::unique_ptr<Crypto> C = read_whole(name, KeyFileKind::private_key, refusal);
    if (!recover_A_and_inverse(*C)) {
        throw WorkFailure(refusal + ": its key_T_with_noise holds no invertible A");
    }
    return C;
}

}  // namespace tembris
