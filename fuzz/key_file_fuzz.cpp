// Arbitrary bytes read as a public-key file and as a private-key file, at each group count.
#include "fuzz/key_file_fuzz.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "cipher/crypto.h"
#include "blockio/block_streams.h"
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

// A few blocks exercise every loaded word; more would only slow the fuzzer down.
constexpr size_t blocks_crypted = 4;

// The block loop of the file commands, one block at a time.
template <typename Read, typename Transform, typename Write>
std::vector<char> block_by_block(Crypto& C, MemoryFile& file, Read read, Transform transform,
                                 Write write) {
    MemoryOutput output;
    std::FILE* input = file.from_start();
    while ((C.*read)(input) != -1) {
        (C.*transform)();
        (C.*write)(output.stream());
    }
    return output.bytes();
}

template <typename Stream>
std::vector<char> streamed(Crypto& C, MemoryFile& file, Stream stream) {
    MemoryOutput output;
    const StreamResult result = stream(C, file.from_start(), output.stream(), stream_buffer_bytes);
    require(result.read_ok && result.write_ok);
    return output.bytes();
}

// Whatever keys were loaded, the table-driven streams give the reference loop's bytes.
void encrypt_both_ways(Crypto& C, MemoryFile& blocks) {
    const std::vector<char> reference =
        block_by_block(C, blocks, &Crypto::read_block_of_plain_text, &Crypto::encrypt,
                       &Crypto::write_block_of_encrypted_text);
    require(streamed(C, blocks, fast_encrypt_stream) == reference);
}

void decrypt_both_ways(Crypto& C, MemoryFile& blocks) {
    const std::vector<char> reference =
        block_by_block(C, blocks, &Crypto::read_block_of_encrypted_text, &Crypto::decrypt,
                       &Crypto::write_block_of_decrypted_text);
    require(streamed(C, blocks, fast_decrypt_stream) == reference);
}

}  // namespace

void key_file_input(const uint8_t* data, size_t size) {
    MemoryFile file(data, size);
    for (int16_t groups = 1; groups <= 5; ++groups) {
        Crypto C(static_cast<int16_t>(24 * groups));
        MemoryFile blocks(data, std::min(size, blocks_crypted * static_cast<size_t>(3 * groups)));

        const KeyFileContents as_public = parse_public_key(file.from_start(), C);
        read_checked(read_public_key, as_public, file, C, 1);
        // Building the tables is the slow part: only keys that were loaded are worth it.
        if (as_public.result.check == RecordCheck::ok) {
            encrypt_both_ways(C, blocks);
        }

        const KeyFileContents as_private = parse_private_and_public_keys(file.from_start(), C);
        read_checked(read_private_and_public_keys, as_private, file, C, 4);
        if (as_private.result.check == RecordCheck::ok) {
            decrypt_both_ways(C, blocks);
        }
    }
}

}  // namespace tembris::fuzz
