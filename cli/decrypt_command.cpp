// `tembris decrypt`: framed or raw ciphertext back to plaintext, under a key set or a
// private-key file.
#include "cli/decrypt_command.h"

#include "blockio/engine_supply.h"
#include "blockio/table_operations.h"
#include "cli/atomic_output.h"
#include "cli/block_pumps.h"
#include "cli/failures.h"
#include "cli/framed_reader.h"
#include "cli/key_source_options.h"
#include "cli/pump_options.h"
#include "cli/same_file.h"

namespace tembris {

namespace {

class DecryptCommand : public Command {
  public:
    CLI::App* add_to(CLI::App& app) override {
        CLI::App* command = app.add_subcommand(
            "decrypt",
            "Decrypts a file with a key phrase or a private-key file. The key is the key set "
            "of a group count and key phrase, or a private-key file, which needs no phrase. "
            "Without --raw the file must be framed (see 'tembris help encrypt'), and the group "
            "count may be left out: the header holds it. Framed, it gives back exactly the "
            "plaintext, and a wrong key is told apart. With --raw, it gives what the "
            "dialogue's D writes, the zero bytes of the last block included. The number of threads "
            "(-j) never changes a "
            "byte of the output.");
        command->footer(
            std::string(plaintext_output_rules) +
            "\n"
            "\n"
            "Exit status: 0 the plaintext is written, 1 the work failed (a wrong key or a "
            "damaged file too), 2 usage error.\n"
            "\n"
            "Examples:\n"
            "  tembris decrypt -g 2 -o letter.txt letter.enc\n"
            "  tembris decrypt --private-key alice.key -o letter.txt letter.enc\n"
            "  tembris decrypt -g 2 --phrase-fd 3 3< phrase.txt < letter.enc | less");
        add_key_source_options(*command, keys_, KeyFileKind::private_key,
                               "Decrypt with this private-key file, no phrase", PhrasePrompt::once,
                               PhraseGroups::from_input);
        add_pump_options(*command, arguments_, "Read the input as raw, whatever it starts with",
                         "The file to decrypt ('-' or none: standard input)");
        return command;
    }

    void reset() override {
        keys_.reset();
        arguments_.reset();
    }

    int run() override {
        const bool by_key_file = keys_.by_key_file();
        if (arguments_.raw && !by_key_file && !keys_.has_groups()) {
            throw UsageFailure("decrypt --raw needs -g N and a key phrase, or --private-key FILE");
        }
        keys_.phrase.refuse_reading_input(arguments_.input);
        std::vector<NamedFile> files = {{"the input", arguments_.input, false},
                                        {"the output", arguments_.output, true}};
        for (const NamedFile& file : keys_.named_files()) {
            files.push_back(file);
        }
        refuse_same_files(files);

        // The key, and the phrase, before any byte of the input is read.
        InputFile input(arguments_.input);
        if (!arguments_.quiet) {
            input.announce_terminal_reading();
        }
        std::unique_ptr<Crypto> C;
        std::string phrase;
        if (by_key_file) {
            C = keys_.key_set();
        } else {
            phrase = obtain_phrase(keys_.phrase);
        }
        // A private key is no phrase: a wrong one is named as what it is.
        FramedInput framed(input, by_key_file ? FramedKey::private_key : FramedKey::key_set);
        int groups = C ? groups_of(*C) : keys_.groups;
        if (!arguments_.raw) {
            const FramedVerdict& header = framed.accept_header();
            if (C || keys_.has_groups()) {
                framed.require_groups(groups);
            }
            groups = header.groups;
        } else {
            wait_for_input(input);
        }
        if (!C) {
            C = key_set_of_phrase(groups, phrase);
        }
        AtomicOutput output(arguments_.output, false);
        Progress progress(!arguments_.quiet, input.regular_size());
        const std::shared_ptr<const FastDecryptor> engine = engine_supply().decryptor(*C);
        PumpOptions pump;
        pump.jobs = arguments_.jobs;
        if (arguments_.raw) {
            decrypt_raw(*engine, input, output, progress, pump);
        } else {
            framed.decrypt(TableDecryption(*engine), output, progress, pump);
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

std::unique_ptr<Command> make_decrypt_command() { return std::make_unique<DecryptCommand>(); }

}  // namespace tembris
