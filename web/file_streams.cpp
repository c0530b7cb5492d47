// The calls of the worker's file jobs: a chosen file read where the browser keeps it, a
// slice at a time, through the framed stream's encoder or decoder, each buffer of output
// handed to the worker's script as it is made and the progress told as buffers go out.
// The script sets Module.tembrisFile = {read(offset, into), write(bytes), progress(done)}.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <optional>
#include <string>

#include "blockio/table_operations.h"
#include "cipher/group_count.h"
#include "cryptanalysis/table_attack.h"
#include "engine/fast_decryption.h"
#include "engine/fast_encryption.h"
#include "web/framed_files.h"
#include "web/page_session.h"

using namespace tembris;

namespace {

// The bytes of the file at `offset` into `bytes`: up to `count`, fewer only at its end.
EM_JS(double, tembris_file_read, (double offset, uint8_t* bytes, size_t count),
      { return Module["tembrisFile"].read(offset, HEAPU8.subarray(bytes, bytes + count)); });

EM_JS(void, tembris_file_write, (const uint8_t* bytes, size_t count),
      { Module["tembrisFile"].write(HEAPU8.slice(bytes, bytes + count)); });

EM_JS(void, tembris_file_progress, (double done), { Module["tembrisFile"].progress(done); });

class ChosenFile : public LookaheadSource {
  public:
    explicit ChosenFile(uint64_t size) : size_(size) {}
    size_t read(uint8_t* bytes, size_t count) override {
        const auto n =
            static_cast<size_t>(tembris_file_read(static_cast<double>(at_), bytes, count));
        at_ += n;
        return n;
    }
    std::optional<uint64_t> known_size() const override { return size_; }
    bool read_at(uint64_t offset, uint8_t* bytes, size_t count) const override {
        return static_cast<size_t>(tembris_file_read(static_cast<double>(offset), bytes, count)) ==
               count;
    }

  private:
    uint64_t size_;
    uint64_t at_ = 0;
};

class WorkerOutput : public ByteSink {
  public:
    void write(const uint8_t* bytes, size_t count) override { tembris_file_write(bytes, count); }
};

void told(uint64_t done) { tembris_file_progress(static_cast<double>(done)); }

}  // namespace

extern "C" {

// The framed file of the chosen file of `size` bytes, under the key set's public key.
EMSCRIPTEN_KEEPALIVE int tembris_encrypt_stream(double size) {
    if (!page_has_keys()) {
        return page_failure("no key set yet");
    }
    const FastEncryptor engine(*page_session().keys);
    ChosenFile source(static_cast<uint64_t>(size));
    WorkerOutput sink;
    framed_encryption(engine, source, sink, told);
    return page_success("");
}

// The plaintext of the chosen framed file `name` under the key set's private key.
EMSCRIPTEN_KEEPALIVE int tembris_decrypt_stream(const char* name, double size) {
    if (!page_has_keys()) {
        return page_failure("no key set yet");
    }
    const Crypto& C = *page_session().keys;
    const FastDecryptor engine(C);
    ChosenFile source(static_cast<uint64_t>(size));
    WorkerOutput sink;
    const FramedDecryption result =
        framed_decryption(name, source, sink, groups_of(C), TableDecryption(engine),
                          FramedRefusal::does_not_decrypt, told);
    return result.ok() ? page_success("") : page_failure(result.error);
}

// The plaintext of the chosen framed file `name`, from the attacked public key alone.
EMSCRIPTEN_KEEPALIVE int tembris_attack_stream(const char* name, double size) {
    PageSession& session = page_session();
    if (!session.attack) {
        return page_failure("no public key to attack yet");
    }
    ChosenFile source(static_cast<uint64_t>(size));
    WorkerOutput sink;
    const FramedDecryption result = framed_decryption(
        name, source, sink, groups_of(*session.attacked), TableAttack(*session.attack),
        FramedRefusal::not_made_with_public_key, told);
    return result.ok() ? page_success("") : page_failure(result.error);
}

}  // extern "C"
