// The framed reader under arbitrary and damaged files, with key sets and engines kept.
#include "fuzz/framed_reader_fuzz.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "blockio/framed_format.h"
#include "cipher/fast_decryption.h"
#include "cipher/group_count.h"
#include "cipher/fast_encryption.h"
#include "cli/block_pumps.h"
#include "cli/failures.h"
#include "cli/framed_reader.h"
#include "cipher/key_set_from_phrase.h"
#include "cli/phrase_options.h"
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
    bool framed = false;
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

Reading decrypt(const KeySet& keys, const std::vector<uint8_t>& file, size_t buffer) {
    MemoryFile memory(file.data(), file.size());
    InputFile input(memory.from_start(), "the file");
    Progress quiet(false, std::nullopt);
    MemorySink sink;
    Reading reading;
    try {
        reading.framed = read_framed_header(input, keys.C->unpadded_length / bits_per_group);
        if (reading.framed) {
            decrypt_framed(*keys.decryptor, input, sink, quiet, buffered(buffer));
        } else {
            decrypt_raw(*keys.decryptor, input, sink, quiet, buffered(buffer));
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

void whole_file(const KeySet& keys, const std::vector<uint8_t>& file, size_t buffer) {
    const Reading reading = decrypt(keys, file, buffer);
    if (!reading.accepted) {
        return;
    }
    if (reading.framed) {
        // Encryption is one to one on blocks, so only its own output can be accepted.
        require(encrypt(keys, reading.output, false, large_buffer) == file);
        return;
    }
    const size_t block = static_cast<size_t>(keys.encryptor->block_bytes());
    require(reading.output.size() == (file.size() + block - 1) / block * block);
    std::vector<uint8_t> completed = file;
    completed.resize(reading.output.size(), 0);
    require(encrypt(keys, reading.output, true, buffer) == completed);
}

void damaged_copy(const KeySet& keys, uint8_t how, uint8_t where, const std::vector<uint8_t>& plain,
                  size_t buffer) {
    std::vector<uint8_t> file = encrypt(keys, plain, false, buffer);
    const Reading intact = decrypt(keys, file, buffer);
    require(intact.accepted && intact.framed && intact.output == plain);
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
    // encryption of another plaintext: a plaintext that starts with zero bytes, cut
    // after its first blocks, is the file of the empty plaintext (whose trailer is all
    // zero bytes). What the reader accepts must then be exactly that.
    const Reading damaged = decrypt(keys, file, buffer);
    require(!damaged.accepted ||
            (damaged.framed && encrypt(keys, damaged.output, false, large_buffer) == file));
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
    if (data[0] / 5 % 2 == 0) {
        whole_file(keys, std::vector<uint8_t>(data + 1, data + size), buffer);
    } else if (size >= 3) {
        damaged_copy(keys, data[1], data[2], std::vector<uint8_t>(data + 3, data + size), buffer);
    }
}

}  // namespace tembris::fuzz
