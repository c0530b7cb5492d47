// Key files: the public key's one record and the private key's four, read record by record.
#include "keystore/key_files.h"

#include <span>
#include <utility>

#include "bitmatrix/matrix_ops.h"
#include "cipher/group_count.h"
#include "cipher/key_set_matrices.h"

namespace tembris {

namespace {

using Members = std::span<BitMatrix * Crypto::*const>;

Members members_of(KeyFileKind kind) {
    const Members all = private_key_file_members();
    return kind == KeyFileKind::public_key ? all.first(1) : all;
}

// Decryption indexes its vectors by these words: each must name a distinct row group.
bool is_permutation(const std::vector<BitMatrixType>& jumble_words, const BitMatrix& key_Jumble) {
    const auto groups = static_cast<size_t>(key_Jumble.number_of_rows);
    std::vector<bool> seen(groups, false);
    for (int16_t row = 0; row < key_Jumble.number_of_rows; ++row) {
        const BitMatrixType group = jumble_words[static_cast<size_t>(row * key_Jumble.row_width)];
        if (group >= groups || seen[group]) {
            return false;
        }
        seen[group] = true;
    }
    return true;
}

struct FirstHeader {
    int16_t words[4] = {};
    int count = 0;  // words read before a read error
    bool whole = false;
};

FirstHeader read_first_header(std::FILE* input) {
    FirstHeader first;
    first.count = read_record_header(input, first.words);
    // The eighth byte read leaves the end-of-file flag clear; a missing one sets it.
    first.whole = first.count == 4 && !std::feof(input);
    return first;
}

int groups_of(const FirstHeader& first) {
    return first.whole ? groups_of_public_key_header(first.words[0], first.words[1], first.words[2],
                                                     first.words[3])
                       : 0;
}

// Every record of the file, its first header already read; stops at the first fault.
KeyFileResult parse_records(std::FILE* input, KeyFileKind kind, const Crypto& C,
                            const FirstHeader& first,
                            std::vector<std::vector<BitMatrixType>>& records) {
    KeyFileResult result;
    result.first_header_whole = first.whole;
    result.groups = groups_of(first);
    const Members members = members_of(kind);
    for (size_t r = 0; r < members.size(); ++r) {
        const BitMatrix& receiver = *(C.*members[r]);
        std::vector<BitMatrixType> words;
        if (r == 0) {
            result.record =
                parse_record_after_header(input, first.words, first.count, receiver, words);
        } else {
            if (r == 1) {
                const int next = std::getc(input);
                result.ends_after_first_record = next == EOF && !std::ferror(input);
                if (next != EOF) {
                    std::ungetc(next, input);
                }
            }
            result.record = parse_record(input, receiver, words);
        }
        if (result.record.check != RecordCheck::ok) {
            records.clear();
            return result;
        }
        records.push_back(std::move(words));
    }
    if (kind == KeyFileKind::private_key && !is_permutation(records[3], *C.key_Jumble)) {
        result.record.check = RecordCheck::not_a_permutation;
        records.clear();
    }
    return result;
}

KeyFileContents parse(std::FILE* input, KeyFileKind kind, const Crypto& C) {
    KeyFileContents contents;
    const FirstHeader first = read_first_header(input);
    contents.result = parse_records(input, kind, C, first, contents.records).record;
    return contents;
}

void load(const std::vector<std::vector<BitMatrixType>>& records, KeyFileKind kind, Crypto& C) {
    const Members members = members_of(kind);
    for (size_t r = 0; r < records.size(); ++r) {
        set_BitMatrix(*(C.*members[r]), records[r].data());
    }
}

}  // namespace

KeyFileContents parse_public_key(std::FILE* input, const Crypto& C) {
    return parse(input, KeyFileKind::public_key, C);
}

KeyFileContents parse_private_and_public_keys(std::FILE* input, const Crypto& C) {
    return parse(input, KeyFileKind::private_key, C);
}

KeyFileResult read_key_file(std::FILE* input, KeyFileKind kind, Crypto& C) {
    std::vector<std::vector<BitMatrixType>> records;
    const KeyFileResult result = parse_records(input, kind, C, read_first_header(input), records);
    load(records, kind, C);
    return result;
}

KeySetFromFile read_key_set(std::FILE* input, KeyFileKind kind) {
    KeySetFromFile read;
    const FirstHeader first = read_first_header(input);
    const int groups = groups_of(first);
    if (groups == 0) {
        // No key set has this header: it differs from every one.
        read.result.first_header_whole = first.whole;
        read.result.record.check =
            first.count < 4 ? RecordCheck::read_failed : RecordCheck::header_differs;
        read.result.record.found_rows = first.words[0];
        return read;
    }
    auto C = std::make_unique<Crypto>(block_length_of(groups));
    std::vector<std::vector<BitMatrixType>> records;
    read.result = parse_records(input, kind, *C, first, records);
    if (read.result.ok()) {
        load(records, kind, *C);
        read.key_set = std::move(C);
    }
    return read;
}

bool write_public_key(std::FILE* output, const Crypto& C) {
    return write_BitMatrix(output, *C.public_key_K);
}

bool write_private_and_public_keys(std::FILE* output, const Crypto& C) {
    for (BitMatrix* Crypto::*member : private_key_file_members()) {
        if (!write_BitMatrix(output, *(C.*member))) {
            return false;
        }
    }
    return true;
}

}  // namespace tembris
