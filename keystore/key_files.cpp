// Key files: the public key's one record, the private key's four, and their dialogues.
#include "keystore/key_files.h"

#include <string>
#include <utility>

#include "bitmatrix/matrix_ops.h"
#include "blockio/named_file.h"
#include "platform/console_input.h"

namespace tembris {

namespace {

constexpr const char* public_key_prompt = "\nWhat is the file name of the public key? ";
constexpr const char* private_key_prompt = "\nWhat is the file name of the private key? ";

std::array<BitMatrix*, 4> private_file_matrices(const Crypto& C) {
    return {C.public_key_K, C.key_M_inverse, C.key_T_with_noise, C.key_Jumble};
}

KeyFileContents parse_records(std::FILE* input, const BitMatrix* const* receivers, size_t count) {
    KeyFileContents contents;
    for (size_t r = 0; r < count; ++r) {
        std::vector<BitMatrixType> words;
        contents.result = parse_record(input, *receivers[r], words);
        if (contents.result.check != RecordCheck::ok) {
            contents.records.clear();
            return contents;
        }
        contents.records.push_back(std::move(words));
    }
    return contents;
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

void load(const KeyFileContents& contents, const std::array<BitMatrix*, 4>& matrices) {
    for (size_t r = 0; r < contents.records.size(); ++r) {
        set_BitMatrix(*matrices[r], contents.records[r].data());
    }
}

void write_key_file(const char* question, bool (*writer)(std::FILE*, const Crypto&),
                    bool owner_only, const Crypto& C) {
    prompt(question);
    const std::string name = read_word_or_end();
    // The private key is held in the clear: only its owner may read its file.
    std::FILE* output = owner_only ? open_owner_only_file(name) : open_named_file(name, "wb");
    if (output == nullptr) {
        std::printf("\nCouldn't open output file %s\n", name.c_str());
        return;
    }
    const bool written = writer(output, C);
    const bool closed = std::fclose(output) == 0;
    if (!written || !closed) {
        std::printf("\nCouldn't write output file %s\n", name.c_str());
    }
}

void read_key_file(const char* question, RecordCheck (*reader)(std::FILE*, Crypto&), Crypto& C) {
    prompt(question);
    const std::string name = read_word_or_end();
    OwnedFile input(open_named_file(name, "rb"));
    if (!input) {
        std::printf("\nCouldn't open input file %s\n", name.c_str());
        return;
    }
    // A header refusal ends the process inside the reader; the owner closes the file then.
    const RecordCheck check = reader(input.get(), C);
    input.reset();
    switch (check) {
        case RecordCheck::incomplete:
            std::printf("\nKey file %s is incomplete\n", name.c_str());
            break;
        case RecordCheck::not_a_permutation:
            std::printf("\nKey file %s holds no valid row-group permutation\n", name.c_str());
            break;
        case RecordCheck::read_failed:
            // On standard output, like every other message of the key-file dialogues.
            std::printf("\nCouldn't read input file %s\n", name.c_str());
            break;
        default:
            break;
    }
}

}  // namespace

KeyFileContents parse_public_key(std::FILE* input, const Crypto& C) {
    const BitMatrix* const receivers[] = {C.public_key_K};
    return parse_records(input, receivers, 1);
}

KeyFileContents parse_private_and_public_keys(std::FILE* input, const Crypto& C) {
    const auto matrices = private_file_matrices(C);
    const BitMatrix* const receivers[] = {matrices[0], matrices[1], matrices[2], matrices[3]};
    KeyFileContents contents = parse_records(input, receivers, 4);
    if (contents.result.check == RecordCheck::ok &&
        !is_permutation(contents.records[3], *C.key_Jumble)) {
        contents.result.check = RecordCheck::not_a_permutation;
        contents.records.clear();
    }
    return contents;
}

bool write_public_key(std::FILE* output, const Crypto& C) {
    return write_BitMatrix(output, *C.public_key_K);
}

bool write_private_and_public_keys(std::FILE* output, const Crypto& C) {
    for (const BitMatrix* matrix : private_file_matrices(C)) {
        if (!write_BitMatrix(output, *matrix)) {
            return false;
        }
    }
    return true;
}

RecordCheck read_public_key(std::FILE* input, Crypto& C) {
    const KeyFileContents contents = parse_public_key(input, C);
    refuse_mismatched_header(contents.result);
    load(contents, private_file_matrices(C));
    return contents.result.check;
}

RecordCheck read_private_and_public_keys(std::FILE* input, Crypto& C) {
    const KeyFileContents contents = parse_private_and_public_keys(input, C);
    refuse_mismatched_header(contents.result);
    load(contents, private_file_matrices(C));
    return contents.result.check;
}

void SAVE(Crypto& C) { write_key_file(public_key_prompt, write_public_key, false, C); }

void USE(Crypto& C) { read_key_file(public_key_prompt, read_public_key, C); }

void HIDE(Crypto& C) { write_key_file(private_key_prompt, write_private_and_public_keys, true, C); }

void RETRIEVE(Crypto& C) { read_key_file(private_key_prompt, read_private_and_public_keys, C); }

}  // namespace tembris
