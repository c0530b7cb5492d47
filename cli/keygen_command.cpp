// `tembris keygen`: the public-key file that the dialogue's S writes, and optionally the
// private-key file that its HIDE writes, for a group count and key phrase.
#include "cli/keygen_command.h"

#include <unistd.h>

#include "cli/atomic_output.h"
#include "cli/failures.h"
#include "cipher/key_set_from_phrase.h"
#include "cli/phrase_options.h"
#include "cli/input_file.h"
#include "keystore/key_files.h"

namespace tembris {

namespace {

class KeygenCommand : public Command {
  public:
    CLI::App* add_to(CLI::App& app) override {
        CLI::App* command = app.add_subcommand(
            "keygen",
            "Write the public-key file of the key set of a group count and key phrase (the "
            "same bytes as the dialogue's S), and optionally its private-key file");
        add_group_option(*command, groups_)->required();
        add_phrase_options(*command, phrase_, PhrasePrompt::twice);
        command
            ->add_option("-o,--output", public_key_,
                         "Write the public key to PUBLIC_KEY ('-' is standard output)")
            ->type_name("PUBLIC_KEY")
            ->required();
        command
            ->add_option("--private-key-out", private_key_,
                         "Also write the private key (as HIDE does) to PRIVATE_KEY, readable "
                         "by its owner alone")
            ->type_name("PRIVATE_KEY");
        return command;
    }

    void reset() override {
        groups_ = 0;
        phrase_.reset();
        public_key_.clear();
        private_key_.clear();
    }

    int run() override {
        if (public_key_ == "-" && ::isatty(1) == 1) {
            throw UsageFailure(
                "refusing to write a key file to a terminal; name a file with -o or redirect "
                "standard output");
        }
        if (private_key_ == "-") {
            throw UsageFailure("the private key is written to a named file only");
        }
        if (one_file(private_key_, public_key_)) {
            throw UsageFailure("the public and the private key cannot go to one file");
        }
        const std::unique_ptr<Crypto> C = key_set_from_phrase(groups_, obtain_phrase(phrase_));
        AtomicOutput public_file(public_key_, false);
        if (!write_public_key(public_file.stream(), *C)) {
            fail_with_errno("cannot write " + public_file.name());
        }
        if (private_key_.empty()) {
            public_file.commit();
            return 0;
        }
        AtomicOutput private_file(private_key_, true);
        if (!write_private_and_public_keys(private_file.stream(), *C)) {
            fail_with_errno("cannot write " + private_file.name());
        }
        private_file.commit();
        public_file.commit();
        return 0;
    }

  private:
    int groups_ = 0;
    PhraseOptions phrase_;
    std::string public_key_;
    std::string private_key_;
};

}  // namespace

std::unique_ptr<Command> make_keygen_command() { return std::make_unique<KeygenCommand>(); }

}  // namespace tembris
