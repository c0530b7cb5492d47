// Arbitrary bytes read as a public-key file and as a private-key file, at each group count.
#include "fuzz/key_file_fuzz.h"

#include <cstdlib>
#include <vector>

#include "cipher/crypto.h"
#include "fuzz/memory_file.h"
#include "fuzz/process_end_throws.h"
#include "keystore/key_files.h"

namespace tembris::fuzz {

namespace {

using Words = std::vector<BitMatrixType>;

Words words_of(const BitMatrix& M) { return Words(M.bm, M.bm + M.matrix_size); }

std::vector<Words> private_file_words(const Crypto& C) {
    return {words_of(*C.public_key_K), words_of(*C.key_M_inverse), words_of(*C.key_T_with_noise),
            words_of(*C.key_Jumble)};
}

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

bool is_header_refusal(RecordCheck check) {
    return check == RecordCheck::rows_differ || check == RecordCheck::header_differs;
}

// Loaded or refused, the reader must agree with the core, and a refusal changes nothing.
template <typename Reader>
void read_checked(Reader reader, const KeyFileContents& parsed, MemoryFile& file, Crypto& C,
                  size_t records) {
    const std::vector<Words> before = private_file_words(C);
    try {
        const RecordCheck check = reader(file.from_start(), C);
        require(check == parsed.result.check && !is_header_refusal(check));
    } catch (const ProcessEnded& end) {
        require(end.status == 254 && is_header_refusal(parsed.result.check));
    }
    const std::vector<Words> after = private_file_words(C);
    if (parsed.result.check != RecordCheck::ok) {
        require(after == before);
        return;
    }
    require(parsed.records.size() == records);
    for (size_t r = 0; r < records; ++r) {
        require(after[r] == parsed.records[r]);
    }
}

// The block loops of the file commands over the first blocks of the same bytes: a few
// blocks exercise every loaded word, and the rest would only slow the fuzzer down.
constexpr int blocks_crypted = 4;

void encrypt_first_blocks(Crypto& C, MemoryFile& file, std::FILE* sink) {
    std::FILE* input = file.from_start();
    for (int b = 0; b < blocks_crypted && C.read_block_of_plain_text(input) != -1; ++b) {
        C.encrypt();
        C.write_block_of_encrypted_text(sink);
    }
}

void decrypt_first_blocks(Crypto& C, MemoryFile& file, std::FILE* sink) {
    std::FILE* input = file.from_start();
    for (int b = 0; b < blocks_crypted && C.read_block_of_encrypted_text(input) != -1; ++b) {
        C.decrypt();
        C.write_block_of_decrypted_text(sink);
    }
}

std::FILE* sink() {
    static std::FILE* const null_device = std::fopen("/dev/null", "wb");
    require(null_device != nullptr);
    return null_device;
}

}  // namespace

void key_file_input(const uint8_t* data, size_t size) {
    MemoryFile file(data, size);
    for (int16_t groups = 1; groups <= 5; ++groups) {
        Crypto C(static_cast<int16_t>(24 * groups));

        const KeyFileContents as_public = parse_public_key(file.from_start(), C);
        read_checked(read_public_key, as_public, file, C, 1);
        encrypt_first_blocks(C, file, sink());

        const KeyFileContents as_private = parse_private_and_public_keys(file.from_start(), C);
        read_checked(read_private_and_public_keys, as_private, file, C, 4);
        decrypt_first_blocks(C, file, sink());
    }
}

}  // namespace tembris::fuzz
