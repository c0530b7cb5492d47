// `tembris decrypt`: framed or raw ciphertext back to plaintext, under a key set or a
// private-key file.
#include "cli/decrypt_command.h"

#include "blockio/engine_supply.h"
#include "cipher/key_set_from_phrase.h"
#include "cli/atomic_output.h"
#include "cli/block_pumps.h"
#include "cli/failures.h"
#include "cli/framed_reader.h"
#include "cli/jobs_option.h"
#include "cli/key_file_loading.h"
#include "cli/phrase_options.h"

namespace tembris {

namespace {

class DecryptCommand : public Command {
  public:
    CLI::App* add_to(CLI::App& app) override {
        CLI::App* command = app.add_subcommand(
            "decrypt",
            "Decrypts a file with a key phrase or a private-key file. The key is the key set "
            "of a group count and key phrase, or a private-key file, which needs no phrase. A "
            "file that starts with the framed header is read as framed (see 'tembris help "
            "encrypt'), anything else as raw; framed, it gives back exactly the plaintext, "
            "and a wrong key is told apart. Raw, it gives what the dialogue's D writes, the "
            "zero bytes of the last block included. The number of threads (-j) never changes a "
            "byte of the output.");
        command->footer(
            "Exit status: 0 the plaintext is written, 1 the work failed (a wrong key or a "
            "damaged file too; the output is left as it was), 2 usage error.\n"
            "\n"
            "Examples:\n"
            "  tembris decrypt -g 2 -o letter.txt letter.enc\n"
            "  tembris decrypt --private-key alice.key -o letter.txt letter.enc\n"
            "  tembris decrypt -g 2 --phrase-fd 3 3< phrase.txt < letter.enc | less");
        groups_option_ = add_group_option(*command, groups_);
        add_phrase_options(*command, phrase_);
        key_option_ = command
                          ->add_option("--private-key", private_key_,
                                       "Decrypt with this private-key file, no phrase")
                          ->type_name("FILE");
        key_option_->excludes(groups_option_);
        for (CLI::Option* source : {phrase_.file_option, phrase_.fd_option, phrase_.env_option}) {
            source->needs(groups_option_);
            key_option_->excludes(source);
        }
        command->add_flag("--raw", raw_, "Read the input as raw, whatever it starts with");
        command
            ->add_option("-o,--output", output_,
                         "Write to FILE ('-': standard output), only on success")
            ->type_name("FILE");
        command->add_flag("-q,--quiet", quiet_, "Show no progress");
        add_jobs_option(*command, jobs_);
        command->add_option("IN", input_, "The file to decrypt ('-' or none: standard input)")
            ->type_name("IN");
        return command;
    }

    void reset() override {
        groups_ = 0;
        phrase_.reset();
        private_key_.clear();
        raw_ = false;
        quiet_ = false;
        jobs_ = default_jobs();
        output_ = "-";
        input_ = "-";
    }

    int run() override {
        if (!groups_option_->count() && !key_option_->count()) {
            throw UsageFailure("decrypt needs -g N and a key phrase, or --private-key FILE");
        }
        const bool from_stdin = input_.empty() || input_ == "-";
        if (from_stdin && phrase_.reads_standard_input()) {
            throw UsageFailure("standard input cannot hold both the key phrase and the input");
        }
        refuse_same_file(input_, output_);
        InputFile input(input_);
        std::unique_ptr<Crypto> C;
        if (key_option_->count()) {
            C = load_private_key_file(private_key_);
        }
        const int groups = C ? C->unpadded_length / bits_per_group : groups_;
        const bool framed = !raw_ && read_framed_header(input, groups);
        if (!C) {
            C = key_set_from_phrase(groups_, obtain_phrase(phrase_));
        }
        AtomicOutput output(output_, false);
        Progress progress(!quiet_, input.regular_size());
        const std::shared_ptr<const FastDecryptor> engine = engine_supply().decryptor(*C);
        PumpOptions pump;
        pump.jobs = jobs_;
        if (framed) {
            decrypt_framed(*engine, input, output, progress, pump);
        } else {
            decrypt_raw(*engine, input, output, progress, pump);
        }
        progress.finish();
        output.commit();
        return 0;
    }

  private:
    int groups_ = 0;
    PhraseOptions phrase_;
    std::string private_key_;
    bool raw_ = false;
    bool quiet_ = false;
    int jobs_ = 1;
    std::string output_ = "-";
    std::string input_ = "-";
    CLI::Option* groups_option_ = nullptr;
    CLI::Option* key_option_ = nullptr;
};

}  // namespace

std::unique_ptr<Command> make_decrypt_command() { return std::make_unique<DecryptCommand>(); }

}  // namespace tembris
