// The dialogue's E and D over two open byte files, through the one block pump.
#include "blockio/file_pumps.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "blockio/byte_packing.h"
#include "blockio/engine_supply.h"
#include "blockio/stream_length.h"
#include "blockio/table_operations.h"

namespace tembris {

namespace {

// The input file. A read error ends the input after its last whole block: the block it
// cut short is kept aside, neither transformed nor written.
class FileSource : public ByteSource {
  public:
    FileSource(std::FILE* file, size_t block_bytes) : file_(file), block_bytes_(block_bytes) {}

    size_t read(uint8_t* bytes, size_t count) override {
        if (!read_ok_) {
            return 0;
        }
        size_t got = std::fread(bytes, 1, count, file_);
        if (got < count && std::ferror(file_)) {
            read_ok_ = false;
            const size_t cut = got % block_bytes_;
            got -= cut;
            cut_short_.assign(bytes + got, bytes + got + cut);
        }
        return got;
    }

    std::optional<uint64_t> bytes_left() const override { return bytes_left_in(file_); }

    bool read_ok() const { return read_ok_; }
    const std::vector<uint8_t>& cut_short() const { return cut_short_; }

  private:
    std::FILE* file_;
    size_t block_bytes_;
    bool read_ok_ = true;
    std::vector<uint8_t> cut_short_;
};

// The output file. Once a write has failed the output is known to be bad and nothing
// more goes to it, but the input is still read to its end, as the block-by-block run
// does, so the working vectors end as they always do.
class FileSink : public ByteSink {
  public:
    explicit FileSink(std::FILE* file) : file_(file) {}

    void write(const uint8_t* bytes, size_t count) override {
        if (write_ok_ && std::fwrite(bytes, 1, count, file_) != count) {
            write_ok_ = false;
        }
    }

    bool flush() {
        if (write_ok_ && std::fflush(file_) != 0) {
            write_ok_ = false;
        }
        return write_ok_;
    }

  private:
    std::FILE* file_;
    bool write_ok_ = true;
};

// Keeps the last input block seen, which goes through the object once more at the end.
// The dialogue runs one job, so the hook is never called from two threads.
class LastBlock : public PumpHook {
  public:
    explicit LastBlock(size_t block_bytes) : block_(block_bytes) {}

    void before(PumpedBuffer& buffer) override {
        std::memcpy(block_.data(), buffer.input + buffer.count - block_.size(), block_.size());
        seen_ = true;
    }

    void close(std::vector<uint8_t>& tail, uint64_t total, size_t block_bytes) override {
        PumpHook::close(tail, total, block_bytes);
        if (!tail.empty()) {
            std::memcpy(block_.data(), tail.data(), block_.size());
            seen_ = true;
        }
    }

    bool seen() const { return seen_; }
    const uint8_t* bytes() const { return block_.data(); }

  private:
    std::vector<uint8_t> block_;
    bool seen_ = false;
};

// Blocks the tables do not serve go through the object one at a time (one job only: the
// object's vectors are its working space).
class ThroughObject : public BlockOperation {
  public:
    ThroughObject(Crypto& C, BitMatrix& in_vector, void (Crypto::*transform)(),
                  const BitMatrix& out_vector)
        : C_(C), in_vector_(in_vector), transform_(transform), out_vector_(out_vector) {}

    size_t block_bytes() const override { return static_cast<size_t>(C_.unpadded_length / 8); }

    void transform(const uint8_t* in, uint8_t* out, size_t count) const override {
        const size_t bytes = block_bytes();
        for (size_t i = 0; i < count; ++i) {
            bytes_to_vector(in + i * bytes, bytes, in_vector_);
            (C_.*transform_)();
            vector_to_bytes(out_vector_, bytes, out + i * bytes);
        }
    }

  private:
    Crypto& C_;
    BitMatrix& in_vector_;
    void (Crypto::*transform_)();
    const BitMatrix& out_vector_;
};

// One file through the pump. `in_vector` is the vector the block-by-block reader fills;
// the last block goes through the object once more so that every working vector holds
// what that run leaves, and the reader's final, empty read clears `in_vector`.
PumpResult pump_file(Crypto& C, std::FILE* input, std::FILE* output, size_t buffer_bytes,
                     const BlockOperation& operation, BitMatrix& in_vector,
                     void (Crypto::*transform)()) {
    PumpResult result;
    if (C.unpadded_length <= 0 || C.unpadded_length % 8 != 0) {
        // Not whole bytes: the file commands refuse such a block before opening a file.
        return result;
    }
    const auto bytes = static_cast<size_t>(C.unpadded_length / 8);
    FileSource source(input, bytes);
    FileSink sink(output);
    LastBlock last(bytes);
    PumpOptions options;
    options.buffer_bytes = buffer_bytes;
    pump_blocks(source, operation, sink, last, options);
    result.read_ok = source.read_ok();
    result.write_ok = sink.flush();
    if (last.seen()) {
        bytes_to_vector(last.bytes(), bytes, in_vector);
        (C.*transform)();
    }
    in_vector.reset();
    if (!source.cut_short().empty()) {
        bytes_to_vector(source.cut_short().data(), source.cut_short().size(), in_vector);
    }
    return result;
}

}  // namespace

PumpResult pump_encryption(Crypto& C, std::FILE* input, std::FILE* output, size_t buffer_bytes) {
    if (FastEncryptor::supports(C)) {
        // Built here, from the public key in force when the command starts.
        const std::shared_ptr<const FastEncryptor> tables = engine_supply().encryptor(C);
        return pump_file(C, input, output, buffer_bytes, TableEncryption(*tables),
                         *C.unpadded_plain_text, &Crypto::encrypt);
    }
    return pump_file(C, input, output, buffer_bytes,
                     ThroughObject(C, *C.unpadded_plain_text, &Crypto::encrypt, *C.encrypted_text),
                     *C.unpadded_plain_text, &Crypto::encrypt);
}

PumpResult pump_decryption(Crypto& C, std::FILE* input, std::FILE* output, size_t buffer_bytes) {
    if (FastDecryptor::supports(C)) {
        const std::shared_ptr<const FastDecryptor> tables = engine_supply().decryptor(C);
        return pump_file(C, input, output, buffer_bytes, TableDecryption(*tables),
                         *C.encrypted_text, &Crypto::decrypt);
    }
    return pump_file(C, input, output, buffer_bytes,
                     ThroughObject(C, *C.encrypted_text, &Crypto::decrypt, *C.decrypted_text),
                     *C.encrypted_text, &Crypto::decrypt);
}

}  // namespace tembris
