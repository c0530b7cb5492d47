// The key-file dialogues and their texts: prompts, refusals, and the fatal header check.
#include "keystore/key_file_dialogues.h"

#include <string>

#include "bitmatrix/matrix_ops.h"
#include "platform/console_input.h"
#include "platform/named_file.h"
#include "platform/process_end.h"

namespace tembris {

namespace {

constexpr const char* public_key_prompt = "\nWhat is the file name of the public key? ";
constexpr const char* private_key_prompt = "\nWhat is the file name of the private key? ";

RecordCheck read_fatally(std::FILE* input, KeyFileKind kind, Crypto& C) {
    const KeyFileResult result = read_key_file(input, kind, C);
    refuse_mismatched_header(result.record);
    return result.record.check;
}

// Menu commands (S and U) drop the rest of the answer's line when the file cannot be
// opened or read: the words after a mistyped name are no menu commands. The diagnostic
// routines' HIDE and RETRIEVE leave it, as they always have.
enum class AfterFailure { keep_line, drop_line };

void after_failure(AfterFailure rest) {
    if (rest == AfterFailure::drop_line) {
        drop_rest_of_line();
    }
}

void write_key_file(const char* question, bool (*writer)(std::FILE*, const Crypto&),
                    bool owner_only, AfterFailure rest, const Crypto& C) {
    prompt(question);
    const std::string name = read_word_or_end();
    // The private key is held in the clear: only its owner may read its file.
    std::FILE* output = owner_only ? open_owner_only_file(name) : open_named_file(name, "wb");
    if (output == nullptr) {
        std::printf("\nCouldn't open output file %s\n", name.c_str());
        after_failure(rest);
        return;
    }
    const bool written = writer(output, C);
    const bool closed = std::fclose(output) == 0;
    if (!written || !closed) {
        std::printf("\nCouldn't write output file %s\n", name.c_str());
    }
}

void read_key_file_named(const char* question, KeyFileKind kind, AfterFailure rest, Crypto& C) {
    prompt(question);
    const std::string name = read_word_or_end();
    OwnedFile input(open_named_file(name, "rb"));
    if (!input) {
        std::printf("\nCouldn't open input file %s\n", name.c_str());
        after_failure(rest);
        return;
    }
    const KeyFileResult result = read_key_file(input.get(), kind, C);
    // The file is closed before a header refusal ends the process.
    input.reset();
    refuse_mismatched_header(result.record);
    if (result.record.check != RecordCheck::ok) {
        after_failure(rest);
    }
    switch (result.record.check) {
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

void refuse_mismatched_header(const RecordResult& result) {
    if (result.check == RecordCheck::rows_differ) {
        std::printf("%d %d check input\n", result.found_rows, result.expected_rows);
        end_process(254);
    }
    if (result.check == RecordCheck::header_differs) {
        std::fputs("check input\n", stdout);
        end_process(254);
    }
}

RecordCheck read_BitMatrix(std::FILE* input, BitMatrix& X) {
    std::vector<BitMatrixType> words;
    const RecordResult result = parse_record(input, X, words);
    refuse_mismatched_header(result);
    if (result.check == RecordCheck::ok) {
        set_BitMatrix(X, words.data());
    }
    return result.check;
}

RecordCheck read_public_key(std::FILE* input, Crypto& C) {
    return read_fatally(input, KeyFileKind::public_key, C);
}

RecordCheck read_private_and_public_keys(std::FILE* input, Crypto& C) {
    return read_fatally(input, KeyFileKind::private_key, C);
}

void SAVE(Crypto& C) {
    write_key_file(public_key_prompt, write_public_key, false, AfterFailure::drop_line, C);
}

void USE(Crypto& C) {
    read_key_file_named(public_key_prompt, KeyFileKind::public_key, AfterFailure::drop_line, C);
}

void HIDE(Crypto& C) {
    write_key_file(private_key_prompt, write_private_and_public_keys, true, AfterFailure::keep_line,
                   C);
}

void RETRIEVE(Crypto& C) {
    read_key_file_named(private_key_prompt, KeyFileKind::private_key, AfterFailure::keep_line, C);
}

}  // namespace tembris
