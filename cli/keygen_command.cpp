// `tembris keygen`: the public-key file that the dialogue's S writes, and optionally the
// private-key file that its HIDE writes, for a group count and key phrase.
#include "cli/keygen_command.h"

#include <unistd.h>

#include <cstdio>

#include "cli/atomic_output.h"
#include "cli/failures.h"
#include "cli/key_source_options.h"
#include "cli/output_names.h"
#include "cli/same_file.h"
#include "cli/value_checks.h"
#include "keystore/key_files.h"

namespace tembris {

namespace {

class KeygenCommand : public Command {
  public:
    CLI::App* add_to(CLI::App& app) override {
        CLI::App* command = app.add_subcommand(
            "keygen",
            "Writes the key files of a group count and key phrase. The public-key file holds "
            "the same bytes as the dialogue's S writes; the private-key file, written only "
            "when asked for, is readable by its owner alone.");
        command->footer(
            "A phrase typed at the prompt is asked for twice; when the two differ, nothing "
            "is written.\n"
            "\n"
            "Exit status: 0 the key files are written, 1 the work failed (nothing is "
            "written), 2 usage error.\n"
            "\n"
            "Examples:\n"
            "  tembris keygen -g 2 -o alice.pub --private-key-out alice.key\n"
            "  tembris keygen -g 2 -o bob.pub\n"
            "  tembris keygen -g 5 --phrase-file phrase.txt -o carol.pub");
        add_group_option(*command, groups_)->required();
        add_phrase_options(*command, phrase_, PhrasePrompt::twice);
        command
            ->add_option("-o,--output", public_key_,
                         "Write the public key to FILE ('-': standard output)")
            ->check(not_empty())
            ->type_name("FILE")
            ->required();
        command
            ->add_option("--private-key-out", private_key_,
                         "Also write the private key to FILE, owner-only")
            ->check(not_empty())
            ->type_name("FILE");
        command->add_flag("--force", force_, "Replace key files that exist");
        return command;
    }

    void reset() override {
        groups_ = 0;
        phrase_.reset();
        public_key_.clear();
        private_key_.clear();
        force_ = false;
    }

    int run() override {
        if (writes_to_terminal(public_key_)) {
            throw UsageFailure(
                "refusing to write a key file to a terminal; name a file with -o or redirect "
                "standard output");
        }
        if (!private_key_.empty() && output_descriptor(private_key_)) {
            throw UsageFailure("the private key is written to a named file only");
        }
        std::vector<NamedFile> files = {{"the public key", public_key_, true}};
        if (!private_key_.empty()) {
            files.push_back({"the private key", private_key_, true});
        }
        for (const NamedFile& file : phrase_.named_files()) {
            files.push_back(file);
        }
        refuse_same_files(files);
        if (!force_) {
            refuse_existing(public_key_);
            refuse_existing(private_key_);
        }
        const std::unique_ptr<Crypto> C = key_set_of_phrase(groups_, obtain_phrase(phrase_));
        AtomicOutput public_file(public_key_, false);
        if (!write_public_key(public_file.stream(), *C)) {
            fail_with_errno("cannot write " + public_file.name());
        }
        if (private_key_.empty()) {
            public_file.commit(force_);
            return 0;
        }
        AtomicOutput private_file(private_key_, true);
        if (!write_private_and_public_keys(private_file.stream(), *C)) {
            fail_with_errno("cannot write " + private_file.name());
        }
        private_file.commit(force_);
        try {
            public_file.commit(force_);
        } catch (const WorkFailure&) {
            // Both key files or neither: a public key file that appeared meanwhile takes the
            // new private key file, placed only a moment ago, away again.
            if (private_file.created_file()) {
                std::remove(private_key_.c_str());
            }
            throw;
        }
        return 0;
    }

  private:
    int groups_ = 0;
    PhraseOptions phrase_;
    std::string public_key_;
    std::string private_key_;
    bool force_ = false;
};

}  // namespace

std::unique_ptr<Command> make_keygen_command() { return std::make_unique<KeygenCommand>(); }

}  // namespace tembris
