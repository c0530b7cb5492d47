// `tembris encrypt`: a file to framed or raw ciphertext, under a key set or a public key.
#include "cli/encrypt_command.h"

#include <unistd.h>

#include "blockio/engine_supply.h"
#include "cli/atomic_output.h"
#include "cli/block_pumps.h"
#include "cli/failures.h"
#include "cli/key_source_options.h"
#include "cli/output_names.h"
#include "cli/pump_options.h"
#include "cli/same_file.h"

namespace tembris {

namespace {

class EncryptCommand : public Command {
  public:
    CLI::App* add_to(CLI::App& app) override {
        CLI::App* command = app.add_subcommand(
            "encrypt",
            "Encrypts a file with a public key or a key phrase. The key is the key set of a "
            "group count and key phrase, or a public-key file, which needs no phrase. The "
            "ciphertext is framed unless --raw is given. The number of threads (-j) never "
            "changes a byte of it.");
        command->footer(
            "Framed ciphertext: a 16-byte header in the clear (\"TEMBRIS\", the format "
            "version and the group count), then, encrypted, the plaintext, zero bytes up to "
            "a whole block and a 16-byte trailer with the plaintext's length, its CRC-32 and an "
            "end mark. "
            "decrypt gives back exactly the plaintext and tells a wrong key or damage from "
            "the right key; the CRC-32 is no guard against someone who changes the file on "
            "purpose. Raw ciphertext (--raw) is what the dialogue's E writes: blocks only, "
            "the last one completed with zero bytes.\n"
            "\n"
            "A phrase typed at the prompt is asked for twice; when the two differ, nothing "
            "is written.\n"
            "\n"
            "Exit status: 0 the ciphertext is written, 1 the work failed (the output is left "
            "as it was), 2 usage error.\n"
            "\n"
            "Examples:\n"
            "  tembris encrypt -k alice.pub -o letter.enc letter.txt\n"
            "  tembris encrypt -g 2 --phrase-env PHRASE -o letter.enc letter.txt\n"
            "  tar c notes | tembris encrypt -k alice.pub -q > notes.tar.enc");
        add_key_source_options(*command, keys_, KeyFileKind::public_key,
                               "Encrypt with this public-key file, no phrase", PhrasePrompt::twice,
                               PhraseGroups::needed);
        add_pump_options(*command, arguments_,
                         "Write raw ciphertext: the bytes of the dialogue's E",
                         "The file to encrypt ('-' or none: standard input)");
        return command;
    }

    void reset() override {
        keys_.reset();
        arguments_.reset();
    }

    int run() override {
        keys_.require_a_source("encrypt");
        keys_.phrase.refuse_reading_input(arguments_.input);
        if (writes_to_terminal(arguments_.output)) {
            throw UsageFailure(
                "refusing to write ciphertext to a terminal; name a file with -o or redirect "
                "standard output");
        }
        std::vector<NamedFile> files = {{"the input", arguments_.input, false},
                                        {"the output", arguments_.output, true}};
        for (const NamedFile& file : keys_.named_files()) {
            files.push_back(file);
        }
        refuse_same_files(files);
        // The key, and the phrase, before any byte of the input is read; the output only
        // once the input has given its first bytes or its end.
        InputFile input(arguments_.input);
        if (!arguments_.quiet) {
            input.announce_terminal_reading();
        }
        std::unique_ptr<Crypto> C = keys_.key_set();
        wait_for_input(input);
        AtomicOutput output(arguments_.output, false);
        Progress progress(!arguments_.quiet, input.regular_size());
        const std::shared_ptr<const FastEncryptor> engine = engine_supply().encryptor(*C);
        PumpOptions pump;
        pump.jobs = arguments_.jobs;
        if (arguments_.raw) {
            encrypt_raw(*engine, input, output, progress, pump);
        } else {
            encrypt_framed(*engine, input, output, progress, pump);
        }
        progress.finish();
        output.commit();
        return 0;
    }

  private:
    KeySourceOptions keys_;
    PumpArguments arguments_;
};

}  // namespace

std::unique_ptr<Command> make_encrypt_command() { return std::make_unique<EncryptCommand>(); }

}  // namespace tembris
