// Key files read from bytes, with the table of reasons for refusing one beside the checks.
#include "keystore/key_file_bytes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "cipher/group_count.h"
#include "cipher/key_set_matrices.h"
#include "keystore/private_key_recovery.h"

namespace tembris {

namespace {

struct Reason {
    KeyFileRefusal refusal;
    const char* code;
    std::string text;
};

// One entry for each refusal, in the enumeration's order.
const std::array<Reason, 12>& reasons() {
    static const std::array<Reason, 12> table = {{
        {KeyFileRefusal::none, "none", "it is a whole key"},
        {KeyFileRefusal::too_large, "too_large", "is too large to be a key file"},
        {KeyFileRefusal::too_short, "too_short", "it is too short"},
        {KeyFileRefusal::no_key_size, "no_key_size",
         "its header describes no key of " + group_count_range() + " groups"},
        {KeyFileRefusal::public_key_only, "public_key_only", "it holds a public key only"},
        {KeyFileRefusal::header_does_not_fit, "header_does_not_fit",
         "a record's header does not fit the key's size"},
        {KeyFileRefusal::ends_inside_key, "ends_inside_key", "it ends inside a key"},
        {KeyFileRefusal::cannot_be_read, "cannot_be_read", "it cannot be read"},
        {KeyFileRefusal::not_a_permutation, "not_a_permutation",
         "its key_Jumble is not a permutation"},
        {KeyFileRefusal::private_key_file, "private_key_file", "it is a private-key file"},
        {KeyFileRefusal::bytes_after_keys, "bytes_after_keys", "it has bytes after its keys"},
        {KeyFileRefusal::no_invertible_A, "no_invertible_A",
         "its key_T_with_noise holds no invertible A"},
    }};
    return table;
}

const Reason& reason_of(KeyFileRefusal refusal) { return reasons()[static_cast<size_t>(refusal)]; }

// Every record is at least its four header words.
constexpr size_t header_bytes = 8;

KeyFileRefusal refusal_of(RecordCheck check) {
    switch (check) {
        case RecordCheck::ok:
            return KeyFileRefusal::none;
        case RecordCheck::rows_differ:
        case RecordCheck::header_differs:
            return KeyFileRefusal::header_does_not_fit;
        case RecordCheck::incomplete:
            return KeyFileRefusal::ends_inside_key;
        case RecordCheck::read_failed:
            return KeyFileRefusal::cannot_be_read;
        case RecordCheck::not_a_permutation:
            return KeyFileRefusal::not_a_permutation;
    }
    return KeyFileRefusal::cannot_be_read;
}

// The first refusal that applies to the file; none, with the key set in `key_set`, when
// the file is a whole key.
KeyFileRefusal read_records(std::span<const uint8_t> bytes, KeyFileKind kind,
                            std::unique_ptr<Crypto>& key_set) {
    if (bytes.size() > key_file_read_limit) {
        return KeyFileRefusal::too_large;
    }
    if (bytes.size() < header_bytes) {
        return KeyFileRefusal::too_short;
    }
    // The reader takes a stream; a private copy keeps the caller's bytes out of its reach.
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    std::FILE* const input = ::fmemopen(copy.data(), copy.size(), "rb");
    if (input == nullptr) {
        return KeyFileRefusal::cannot_be_read;
    }
    KeySetFromFile read = read_key_set(input, kind);
    const bool bytes_after = std::ftell(input) != static_cast<long>(copy.size());
    std::fclose(input);
    const KeyFileResult& result = read.result;
    if (!result.first_header_whole) {
        return KeyFileRefusal::too_short;
    }
    if (result.groups == 0) {
        return KeyFileRefusal::no_key_size;
    }
    // A public-key file is the first record of a private-key file and nothing more.
    if (kind == KeyFileKind::private_key && result.ends_after_first_record) {
        return KeyFileRefusal::public_key_only;
    }
    if (!result.ok()) {
        return refusal_of(result.record.check);
    }
    if (bytes_after) {
        // A private-key file begins with its public key: what follows makes it the other
        // kind of file, and the reader is told which file it was given.
        std::unique_ptr<Crypto> as_private;
        if (kind == KeyFileKind::public_key &&
            read_records(bytes, KeyFileKind::private_key, as_private) == KeyFileRefusal::none) {
            return KeyFileRefusal::private_key_file;
        }
        return KeyFileRefusal::bytes_after_keys;
    }
    if (kind == KeyFileKind::private_key && !recover_A_and_inverse(*read.key_set)) {
        return KeyFileRefusal::no_invertible_A;
    }
    key_set = std::move(read.key_set);
    return KeyFileRefusal::none;
}

}  // namespace

bool key_file_fills(KeyFileKind kind, BitMatrix* Crypto::*member) {
    const std::span<BitMatrix* Crypto::*const> stored = private_key_file_members();
    const std::span<BitMatrix* Crypto::*const> read =
        kind == KeyFileKind::public_key ? stored.first(1) : stored;
    const auto holds = [member](std::span<BitMatrix * Crypto::*const> members) {
        return std::find(members.begin(), members.end(), member) != members.end();
    };
    return holds(read) || (kind == KeyFileKind::private_key && holds(recovered_members()));
}

const std::string& key_file_reason(KeyFileRefusal refusal) { return reason_of(refusal).text; }

const char* key_file_refusal_code(KeyFileRefusal refusal) { return reason_of(refusal).code; }

std::string key_file_refusal_text(const std::string& name, KeyFileKind kind,
                                  KeyFileRefusal refusal) {
    if (refusal == KeyFileRefusal::too_large) {
        return name + " " + key_file_reason(refusal);
    }
    const char* const file = kind == KeyFileKind::public_key ? " is not a public-key file: "
                                                             : " is not a private-key file: ";
    return name + file + key_file_reason(refusal);
}

KeySetReading key_set_from_key_file(std::span<const uint8_t> bytes, KeyFileKind kind,
                                    const std::string& name) {
    KeySetReading reading;
    reading.refusal = read_records(bytes, kind, reading.key_set);
    if (!reading.ok()) {
        reading.key_set.reset();
        reading.text = key_file_refusal_text(name, kind, reading.refusal);
    }
    return reading;
}

}  // namespace tembris
