// The command line's pumps: raw both ways and the framed form's encryption, with progress,
// over the one block pump.
#pragma once

#include <cstdint>

#include "blockio/block_pump.h"
#include "cli/input_file.h"
#include "cli/progress.h"
#include "engine/fast_decryption.h"
#include "engine/fast_encryption.h"

namespace tembris {

// Shows the progress of the buffers as they go out: the input's bytes they carry, so that the
// last part block counts once and what close() added to it (completion, trailer) not at all.
class ProgressHook : public PumpHook {
  public:
    explicit ProgressHook(Progress& progress) : progress_(progress) {}
    void write(const PumpedBuffer& buffer, ByteSink& sink) override {
        PumpHook::write(buffer, sink);
        progress_.advance(buffer.offset + buffer.taken);
    }

  protected:
    Progress& progress() { return progress_; }

  private:
    Progress& progress_;
};

// Any block operation over a command's input, raw: blocks of the operation's size, a short
// final block completed with zero bytes. `options.jobs` threads transform the blocks; its
// buffer size is used, its position and lead are the pump's own.
void pump_raw(const BlockOperation& operation, InputFile& input, ByteSink& output,
              Progress& progress, const PumpOptions& options);

// The bytes of the dialogue's E and D.
void encrypt_raw(const FastEncryptor& engine, InputFile& input, ByteSink& output,
                 Progress& progress, const PumpOptions& options = {});
void decrypt_raw(const FastDecryptor& engine, InputFile& input, ByteSink& output,
                 Progress& progress, const PumpOptions& options = {});

// The header, then the plaintext, its zero completion and trailer, encrypted.
void encrypt_framed(const FastEncryptor& engine, InputFile& input, ByteSink& output,
                    Progress& progress, const PumpOptions& options = {});

}  // namespace tembris
