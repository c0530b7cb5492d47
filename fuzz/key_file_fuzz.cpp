// Arbitrary bytes read as a public-key file and as a private-key file, at each group count.
#include "fuzz/key_file_fuzz.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "blockio/block_by_block.h"
#include "blockio/file_pumps.h"
#include "cipher/crypto.h"
#include "cipher/group_count.h"
#include "cipher/key_set_matrices.h"
#include "fuzz/memory_file.h"
#include "fuzz/process_end_throws.h"
#include "keystore/key_file_bytes.h"
#include "keystore/key_file_dialogues.h"

namespace tembris::fuzz {

namespace {

// The four matrices a private-key file holds (the first is also the public-key file's).
std::array<const BitMatrix*, 4> key_file_matrices(const Crypto& C) {
    const auto members = private_key_file_members();
    return {C.*members[0], C.*members[1], C.*members[2], C.*members[3]};
}

bool holds_words(const BitMatrix& M, const BitMatrixType* words) {
    return std::memcmp(M.bm, words, static_cast<size_t>(M.matrix_size) * sizeof(BitMatrixType)) ==
           0;
}

// The key-file matrices' words in order, kept in one buffer that every input reuses, so
// that a snapshot costs a copy and no allocation.
const std::vector<BitMatrixType>& snapshot(const Crypto& C) {
    static std::vector<BitMatrixType> words;
    words.clear();
    for (const BitMatrix* M : key_file_matrices(C)) {
        words.insert(words.end(), M->bm, M->bm + M->matrix_size);
    }
    return words;
}

bool unchanged_since(const Crypto& C, const std::vector<BitMatrixType>& words) {
    size_t at = 0;
    for (const BitMatrix* M : key_file_matrices(C)) {
        if (!holds_words(*M, words.data() + at)) {
            return false;
        }
        at += static_cast<size_t>(M->matrix_size);
    }
    return true;
}

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

bool is_header_refusal(RecordCheck check) {
    return check == RecordCheck::rows_differ || check == RecordCheck::header_differs;
}

// Every matrix of an object back to zero, as a new object has them: the objects are
// made once per group count and reused, and each input must start from the same state.
void clear_every_matrix(Crypto& C) {
    for (const KeySetMatrix& entry : key_set_matrices()) {
        BitMatrix* m = C.*entry.member;
        std::memset(m->bm, 0, static_cast<size_t>(m->matrix_size) * sizeof(BitMatrixType));
    }
}

// One object per group count, made on first use, holding what the last input left.
Crypto& object_for(int16_t groups) {
    static std::array<std::unique_ptr<Crypto>, 5> objects;
    std::unique_ptr<Crypto>& C = objects[static_cast<size_t>(groups - 1)];
    if (!C) {
        C = std::make_unique<Crypto>(block_length_of(groups));
    }
    return *C;
}

// Loaded or refused, the reader must agree with the core, and a refusal changes nothing.
template <typename Reader>
void read_checked(Reader reader, const KeyFileContents& parsed, MemoryFile& file, Crypto& C,
                  size_t records) {
    const std::vector<BitMatrixType>& before = snapshot(C);
    try {
        const RecordCheck check = reader(file.from_start(), C);
        require(check == parsed.result.check && !is_header_refusal(check));
    } catch (const ProcessEnded& end) {
        require(end.status == 254 && is_header_refusal(parsed.result.check));
    }
    if (parsed.result.check != RecordCheck::ok) {
        require(unchanged_since(C, before));
        return;
    }
    require(parsed.records.size() == records);
    const auto loaded = key_file_matrices(C);
    for (size_t r = 0; r < records; ++r) {
        require(parsed.records[r].size() == static_cast<size_t>(loaded[r]->matrix_size) &&
                holds_words(*loaded[r], parsed.records[r].data()));
    }
}

// A few blocks exercise every loaded word; more would only slow the fuzzer down.
constexpr size_t blocks_crypted = 4;

// The streams' buffer holds two blocks here, so that a few blocks already cross from one
// buffer to the next, as a large file does with the full-sized buffer.
size_t small_buffer(const Crypto& C) { return 2 * static_cast<size_t>(C.unpadded_length / 8); }

std::vector<char> run_loop(FilePump loop, Crypto& C, MemoryFile& blocks) {
    MemoryOutput output;
    const PumpResult result = loop(C, blocks.from_start(), output.stream());
    require(result.read_ok && result.write_ok);
    return output.bytes();
}

template <typename Stream>
std::vector<char> streamed(Crypto& C, MemoryFile& blocks, Stream stream) {
    MemoryOutput output;
    const PumpResult result = stream(C, blocks.from_start(), output.stream(), small_buffer(C));
    require(result.read_ok && result.write_ok);
    return output.bytes();
}

// Whatever keys were loaded, the table-driven streams give the reference loop's bytes.
void encrypt_both_ways(Crypto& C, MemoryFile& blocks) {
    const std::vector<char> reference = run_loop(encrypt_block_by_block, C, blocks);
    require(streamed(C, blocks, pump_encryption) == reference);
}

void decrypt_both_ways(Crypto& C, MemoryFile& blocks) {
    const std::vector<char> reference = run_loop(decrypt_block_by_block, C, blocks);
    require(streamed(C, blocks, pump_decryption) == reference);
}

// A refused header ends a reader the way it ends the program, here by unwinding to the
// harness, which costs more than all the rest of a refused read. Four of the five counts
// refuse nearly every input at its first word, always in the same way: the readers are
// held to such a refusal at one of those counts for each input (the first at or after a
// count that moves with the input's size), and to every other result at every count.
constexpr size_t counts = 5;
using ParsedAtEachCount = std::array<KeyFileContents, counts>;

int16_t first_word_refusal_read(const ParsedAtEachCount& parsed, size_t size) {
    for (size_t k = 0; k < counts; ++k) {
        const size_t at = (size + k) % counts;
        if (parsed[at].result.check == RecordCheck::rows_differ) {
            return static_cast<int16_t>(at + 1);
        }
    }
    return 0;
}

bool is_read(const KeyFileContents& parsed, int16_t groups, int16_t refusal_read) {
    return parsed.result.check != RecordCheck::rows_differ || groups == refusal_read;
}

}  // namespace

void key_file_input(const uint8_t* data, size_t size) {
    MemoryFile file(data, size);
    ParsedAtEachCount as_public;
    ParsedAtEachCount as_private;
    for (int16_t groups = fewest_groups; groups <= most_groups; ++groups) {
        // Parsing reads only the dimensions of the object's matrices.
        const Crypto& C = object_for(groups);
        as_public[static_cast<size_t>(groups - 1)] = parse_public_key(file.from_start(), C);
        as_private[static_cast<size_t>(groups - 1)] =
            parse_private_and_public_keys(file.from_start(), C);
    }
    // The reader that sizes its key set from the first header agrees with the parse at
    // the group count that header describes, and makes a key set only when it is right.
    for (const KeyFileKind kind : {KeyFileKind::public_key, KeyFileKind::private_key}) {
        const KeySetFromFile read = read_key_set(file.from_start(), kind);
        require((read.key_set != nullptr) == read.result.ok());
        if (read.result.groups != 0) {
            const ParsedAtEachCount& parsed =
                kind == KeyFileKind::public_key ? as_public : as_private;
            require(read.result.record.check ==
                    parsed[static_cast<size_t>(read.result.groups - 1)].result.check);
        } else {
            require(!read.result.ok());
        }
        // From bytes, as the front ends read a key file: a key set and no text, or a
        // refusal's text and no key set; never more than the stream reader accepted.
        const KeySetReading reading =
            key_set_from_key_file(std::span(data, size), kind, "fuzzed key");
        require(reading.ok() == (reading.key_set != nullptr));
        require(reading.ok() == reading.text.empty());
        require(!reading.ok() || read.result.ok());
    }
    const int16_t public_refusal_read = first_word_refusal_read(as_public, size);
    const int16_t private_refusal_read = first_word_refusal_read(as_private, size);

    // Whether the last input loaded a key at each count: a refused read leaves every
    // matrix as it was (read_checked holds the readers to that), so only an object that
    // loaded a key, and then encrypted or decrypted, needs clearing for the next input.
    static std::array<bool, counts> loaded_last_time{true, true, true, true, true};
    for (int16_t groups = fewest_groups; groups <= most_groups; ++groups) {
        Crypto& C = object_for(groups);
        const auto at = static_cast<size_t>(groups - 1);
        if (loaded_last_time[at]) {
            clear_every_matrix(C);
        }
        loaded_last_time[at] = as_public[at].result.check == RecordCheck::ok ||
                               as_private[at].result.check == RecordCheck::ok;
        // The first blocks of the input, as a file to encrypt and decrypt, once a key loads.
        std::optional<MemoryFile> blocks;
        auto first_blocks = [&]() -> MemoryFile& {
            if (!blocks) {
                blocks.emplace(
                    data,
                    std::min(size, blocks_crypted * static_cast<size_t>(block_bytes_of(groups))));
            }
            return *blocks;
        };

        const KeyFileContents& public_parsed = as_public[at];
        if (is_read(public_parsed, groups, public_refusal_read)) {
            read_checked(read_public_key, public_parsed, file, C, 1);
        }
        // Building the tables is the slow part: only keys that were loaded are worth it.
        if (public_parsed.result.check == RecordCheck::ok) {
            encrypt_both_ways(C, first_blocks());
        }

        const KeyFileContents& private_parsed = as_private[at];
        if (is_read(private_parsed, groups, private_refusal_read)) {
            read_checked(read_private_and_public_keys, private_parsed, file, C, 4);
        }
        if (private_parsed.result.check == RecordCheck::ok) {
            decrypt_both_ways(C, first_blocks());
        }
    }
}

}  // namespace tembris::fuzz
