// The key-source options: their declaration, their files and the key set they name.
#include "cli/key_source_options.h"

#include "cipher/key_set_from_phrase.h"
#include "cli/failures.h"
#include "cli/key_file_loading.h"
#include "cli/value_checks.h"
#include "random/key_phrase_checks.h"

namespace tembris {

void KeySourceOptions::require_a_source(const std::string& command) const {
    if (!has_groups() && !by_key_file()) {
        throw UsageFailure(command + " needs -g N and a key phrase, or -k FILE");
    }
}

std::vector<NamedFile> KeySourceOptions::named_files() const {
    std::vector<NamedFile> files;
    if (by_key_file()) {
        files.push_back({kind == KeyFileKind::public_key ? "the public key" : "the private key",
                         key_file, false});
    }
    for (const NamedFile& file : phrase.named_files()) {
        files.push_back(file);
    }
    return files;
}

std::unique_ptr<Crypto> KeySourceOptions::key_set() const {
    if (by_key_file()) {
        return kind == KeyFileKind::public_key ? load_public_key_file(key_file)
                                               : load_private_key_file(key_file);
    }
    return key_set_of_phrase(groups, obtain_phrase(phrase));
}

CLI::Option* add_public_key_option(CLI::App& command, std::string& file, const std::string& text) {
    return command.add_option("-k,--public-key", file, text)->check(not_empty())->type_name("FILE");
}

void add_key_source_options(CLI::App& command, KeySourceOptions& options, KeyFileKind kind,
                            const std::string& key_text, PhrasePrompt prompt, PhraseGroups groups) {
    options.kind = kind;
    options.groups_option = add_group_option(command, options.groups);
    add_phrase_options(command, options.phrase, prompt);
    options.key_option = kind == KeyFileKind::public_key
                             ? add_public_key_option(command, options.key_file, key_text)
                             : command.add_option("--private-key", options.key_file, key_text)
                                   ->check(not_empty())
                                   ->type_name("FILE");
    options.key_option->excludes(options.groups_option);
    for (CLI::Option* source :
         {options.phrase.file_option, options.phrase.fd_option, options.phrase.env_option}) {
        if (groups == PhraseGroups::needed) {
            source->needs(options.groups_option);
        }
        options.key_option->excludes(source);
    }
}

std::unique_ptr<Crypto> key_set_of_phrase(int groups, const std::string& phrase) {
    std::unique_ptr<Crypto> C = key_set_from_phrase(groups, phrase);
    if (!C) {
        throw WorkFailure(phrase_refusal_text(PhraseRefusal::empty));
    }
    return C;
}

}  // namespace tembris
