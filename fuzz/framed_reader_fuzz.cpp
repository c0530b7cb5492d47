// The framed reader under arbitrary and damaged files, with key sets and engines kept.
#include "fuzz/framed_reader_fuzz.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "blockio/framed_format.h"
#include "blockio/library_crc32.h"
#include "blockio/table_operations.h"
#include "cipher/group_count.h"
#include "cipher/key_set_from_phrase.h"
#include "cli/block_pumps.h"
#include "cli/failures.h"
#include "cli/framed_reader.h"
#include "cli/phrase_options.h"
#include "engine/fast_decryption.h"
#include "engine/fast_encryption.h"
#include "fuzz/memory_file.h"

namespace tembris::fuzz {

namespace {

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

struct KeySet {
    std::unique_ptr<Crypto> C;
    std::unique_ptr<FastEncryptor> encryptor;
    std::unique_ptr<FastDecryptor> decryptor;
};

const KeySet& key_set(int groups) {
    static std::array<KeySet, 5> sets;
    KeySet& set = sets[static_cast<size_t>(groups - 1)];
    if (!set.C) {
        set.C =
            key_set_from_phrase(groups, "a phrase for the framed reader " + std::to_string(groups));
        set.encryptor = std::make_unique<FastEncryptor>(*set.C);
        set.decryptor = std::make_unique<FastDecryptor>(*set.C);
    }
    return set;
}

class MemorySink : public ByteSink {
  public:
    void write(const uint8_t* bytes, size_t count) override {
        written.insert(written.end(), bytes, bytes + count);
    }
    std::vector<uint8_t> written;
};

// A run of the reader as `tembris decrypt` runs it; nothing when it refused the file.
struct Reading {
    bool accepted = false;
    int version = 0;  // of a framed file accepted
    std::vector<uint8_t> output;
};

// Files of fuzzing size fit one large buffer, and are then held whole; small buffers
// make the same files stream through many.
constexpr size_t large_buffer = 64 * 1024;

// One job, so that a run is the same every time, through buffers of `buffer` bytes.
PumpOptions buffered(size_t buffer) {
    PumpOptions options;
    options.buffer_bytes = buffer;
    return options;
}

Reading decrypt(const KeySet& keys, const std::vector<uint8_t>& file, bool raw, size_t buffer) {
    MemoryFile memory(file.data(), file.size());
    InputFile input(memory.from_start(), "the file");
    Progress quiet(false, std::nullopt);
    MemorySink sink;
    Reading reading;
    try {
        if (raw) {
            decrypt_raw(*keys.decryptor, input, sink, quiet, buffered(buffer));
        } else {
            FramedInput framed(input, FramedKey::key_set);
            reading.version = framed.accept_header().version;
            framed.require_groups(groups_of(*keys.C));
            framed.decrypt(TableDecryption(*keys.decryptor), sink, quiet, buffered(buffer));
        }
        reading.accepted = true;
        reading.output = sink.written;
    } catch (const WorkFailure&) {
        // A body held whole is refused with nothing written.
        const size_t chunk =
            pump_buffer_capacity(static_cast<size_t>(keys.decryptor->block_bytes()), buffer);
        require(file.size() > framed_header_bytes + chunk || sink.written.empty());
    }
    return reading;
}

std::vector<uint8_t> encrypt(const KeySet& keys, const std::vector<uint8_t>& plain, bool raw,
                             size_t buffer) {
    MemoryFile memory(plain.data(), plain.size());
    InputFile input(memory.from_start(), "the plaintext");
    Progress quiet(false, std::nullopt);
    MemorySink sink;
    if (raw) {
        encrypt_raw(*keys.encryptor, input, sink, quiet, buffered(buffer));
    } else {
        encrypt_framed(*keys.encryptor, input, sink, quiet, buffered(buffer));
    }
    return sink.written;
}

// The framed file of `plain` in either version, built here from the format's pieces: the
// command line writes version 2 only, and must give the same bytes.
std::vector<uint8_t> framed_file(const KeySet& keys, const std::vector<uint8_t>& plain,
                                 uint8_t version) {
    const size_t block = static_cast<size_t>(keys.encryptor->block_bytes());
    const FramedHeader header = build_header(static_cast<int>(block / 3), version);
    std::vector<uint8_t> body = plain;
    body.resize(plain.size() + completion_bytes(plain.size(), block), 0);
    const FramedTrailer trailer =
        build_trailer(plain.size(), crc32_of(0, plain.data(), plain.size()), version);
    body.insert(body.end(), trailer.begin(), trailer.end());
    keys.encryptor->encrypt_blocks(body.data(), body.data(), body.size() / block);
    body.insert(body.begin(), header.begin(), header.end());
    return body;
}

void whole_file(const KeySet& keys, const std::vector<uint8_t>& file, bool raw, size_t buffer) {
    const Reading reading = decrypt(keys, file, raw, buffer);
    if (!reading.accepted) {
        return;
    }
    if (!raw) {
        // Encryption is one to one on blocks, so only the file of its plaintext in its
        // own version can be accepted.
        require(framed_file(keys, reading.output, static_cast<uint8_t>(reading.version)) == file);
        return;
    }
    const size_t block = static_cast<size_t>(keys.encryptor->block_bytes());
    require(reading.output.size() == (file.size() + block - 1) / block * block);
    std::vector<uint8_t> completed = file;
    completed.resize(reading.output.size(), 0);
    require(encrypt(keys, reading.output, true, buffer) == completed);
}

void damaged_copy(const KeySet& keys, uint8_t how, uint8_t where, const std::vector<uint8_t>& plain,
                  uint8_t version, size_t buffer) {
    std::vector<uint8_t> file = framed_file(keys, plain, version);
    if (version == framed_format_version) {
        require(encrypt(keys, plain, false, buffer) == file);
    }
    const Reading intact = decrypt(keys, file, false, buffer);
    require(intact.accepted && intact.version == version && intact.output == plain);
    const size_t block = static_cast<size_t>(keys.encryptor->block_bytes());
    switch (how % 4) {
        case 0: {  // one bit flipped anywhere after the magic
            const size_t at = framed_magic_bytes + (size_t{where} * 131 + plain.size()) %
                                                       (file.size() - framed_magic_bytes);
            file[at] ^= static_cast<uint8_t>(1u << (how / 4 % 8));
            break;
        }
        case 1:  // cut short, never into the magic
            file.resize(file.size() - 1 - where % (file.size() - framed_magic_bytes));
            break;
        case 2:  // bytes added
            file.insert(file.end(), 1 + where % (2 * block), how);
            break;
        default:  // a whole block more, copied from the body
            file.insert(file.end(), file.end() - static_cast<ptrdiff_t>(block), file.end());
            break;
    }
    // Blocks are encrypted one by one, so a damaged file can itself be the framed
    // encryption of another plaintext: in version 1, a plaintext that starts with zero
    // bytes, cut after its first blocks, is the file of the empty plaintext (whose
    // trailer is all zero bytes). What the reader accepts must then be exactly that.
    const Reading damaged = decrypt(keys, file, false, buffer);
    require(!damaged.accepted ||
            framed_file(keys, damaged.output, static_cast<uint8_t>(damaged.version)) == file);
}

}  // namespace

void framed_reader_input(const uint8_t* data, size_t size) {
    if (size == 0) {
        return;
    }
    const int groups = 1 + data[0] % 5;
    const KeySet& keys = key_set(groups);
    const size_t block = static_cast<size_t>(keys.encryptor->block_bytes());
    const size_t buffer = data[0] / 10 % 2 == 0 ? large_buffer : block * (1 + data[0] / 20 % 8);
    // The high mode bytes read the whole file as raw (--raw), or damage a version 1 copy.
    const bool high = data[0] >= 160;
    if (data[0] / 5 % 2 == 0) {
        whole_file(keys, std::vector<uint8_t>(data + 1, data + size), high, buffer);
    } else if (size >= 3) {
        damaged_copy(keys, data[1], data[2], std::vector<uint8_t>(data + 3, data + size),
                     high ? 1 : 2, buffer);
    }
}

}  // namespace tembris::fuzz
