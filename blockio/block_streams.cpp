// File encryption and decryption through large fixed buffers and the block tables.
#include "blockio/block_streams.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

#include "blockio/byte_packing.h"
#include "blockio/page_buffer.h"
#include "cipher/fast_decryption.h"
#include "cipher/fast_encryption.h"

namespace tembris {

namespace {

using BlockRun = std::function<void(uint8_t* blocks, size_t count)>;

// Blocks the tables do not serve go through the object one at a time.
BlockRun through_object(Crypto& C, BitMatrix& in_vector, void (Crypto::*transform)(),
                        const BitMatrix& out_vector) {
    return [&C, &in_vector, transform, &out_vector](uint8_t* blocks, size_t count) {
        const int bytes = C.unpadded_length / 8;
        for (size_t i = 0; i < count; ++i) {
            bytes_to_vector(blocks + i * bytes, bytes, in_vector);
            (C.*transform)();
            vector_to_bytes(out_vector, bytes, blocks + i * bytes);
        }
    };
}

// The block loop of one file. `in_vector` is the vector the straightforward reader fills;
// the last block goes through the object once more so that every working vector holds
// what that loop leaves, and the reader's final, empty read clears `in_vector`.
StreamResult stream_blocks(Crypto& C, std::FILE* input, std::FILE* output, size_t buffer_bytes,
                           const BlockRun& run, BitMatrix& in_vector, void (Crypto::*transform)()) {
    StreamResult result;
    if (C.unpadded_length <= 0 || C.unpadded_length % 8 != 0) {
        // Not whole bytes: the file commands refuse such a block before opening a file.
        return result;
    }
    const auto bytes = static_cast<size_t>(C.unpadded_length / 8);
    const size_t capacity = stream_buffer_capacity(bytes, buffer_bytes);
    PageBuffer buffer(capacity);
    std::vector<uint8_t> last(bytes);
    std::vector<uint8_t> partial(bytes, 0);  // a block that a read error cut short
    size_t cut_short = 0;
    bool any_block = false;
    for (;;) {
        size_t got = std::fread(buffer.data(), 1, capacity, input);
        if (got < capacity && std::ferror(input)) {
            result.read_ok = false;
            cut_short = got % bytes;
            got -= cut_short;
            std::memcpy(partial.data(), buffer.data() + got, cut_short);
        }
        if (got == 0) {
            break;
        }
        const size_t blocks = (got + bytes - 1) / bytes;
        std::memset(buffer.data() + got, 0, blocks * bytes - got);
        std::memcpy(last.data(), buffer.data() + (blocks - 1) * bytes, bytes);
        any_block = true;
        run(buffer.data(), blocks);
        // After a failed write the output is known to be bad and nothing more is written
        // to it, but the input is still read to its end, as the block loop does, so the
        // working vectors end as they always do.
        if (result.write_ok &&
            std::fwrite(buffer.data(), 1, blocks * bytes, output) != blocks * bytes) {
            result.write_ok = false;
        }
        if (got < capacity) {
            break;
        }
    }
    if (result.write_ok && std::fflush(output) != 0) {
        result.write_ok = false;
    }
    if (any_block) {
        bytes_to_vector(last.data(), bytes, in_vector);
        (C.*transform)();
    }
    in_vector.reset();
    if (cut_short > 0) {
        bytes_to_vector(partial.data(), cut_short, in_vector);
    }
    return result;
}

}  // namespace

size_t stream_buffer_capacity(size_t block_bytes, size_t buffer_bytes) {
    const size_t both = std::lcm(block_bytes, PageBuffer::page_bytes);
    if (buffer_bytes >= both) {
        return buffer_bytes / both * both;
    }
    return std::max<size_t>(1, buffer_bytes / block_bytes) * block_bytes;
}

StreamResult fast_encrypt_stream(Crypto& C, std::FILE* input, std::FILE* output,
                                 size_t buffer_bytes) {
    std::optional<const FastEncryptor> tables;
    BlockRun run;
    if (FastEncryptor::supports(C)) {
        // Built here, from the public key in force when the command starts.
        tables.emplace(C);
        run = [&tables](uint8_t* blocks, size_t count) {
            tables->encrypt_blocks(blocks, blocks, count);
        };
    } else {
        run = through_object(C, *C.unpadded_plain_text, &Crypto::encrypt, *C.encrypted_text);
    }
    return stream_blocks(C, input, output, buffer_bytes, run, *C.unpadded_plain_text,
                         &Crypto::encrypt);
}

StreamResult fast_decrypt_stream(Crypto& C, std::FILE* input, std::FILE* output,
                                 size_t buffer_bytes) {
    std::optional<const FastDecryptor> tables;
    BlockRun run;
    if (FastDecryptor::supports(C)) {
        tables.emplace(C);
        run = [&tables](uint8_t* blocks, size_t count) {
            tables->decrypt_blocks(blocks, blocks, count);
        };
    } else {
        run = through_object(C, *C.encrypted_text, &Crypto::decrypt, *C.decrypted_text);
    }
    return stream_blocks(C, input, output, buffer_bytes, run, *C.encrypted_text, &Crypto::decrypt);
}

}  // namespace tembris
