// The options that say where a command's key set comes from, declared once for every
// command that takes them: -g N and a key phrase, or a key file.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cipher/crypto.h"
#include "cli/phrase_options.h"
#include "cli/same_file.h"
#include "keystore/key_files.h"

namespace tembris {

// Whether a phrase source may be given without -g N: decrypt reads the count from the
// framed header, the others need it.
enum class PhraseGroups { needed, from_input };

struct KeySourceOptions {
    int groups = 0;        // -g N
    PhraseOptions phrase;  // the phrase sources
    std::string key_file;  // -k FILE (a public key) or --private-key FILE
    KeyFileKind kind = KeyFileKind::public_key;
    CLI::Option* groups_option = nullptr;
    CLI::Option* key_option = nullptr;

    void reset() {
        groups = 0;
        phrase.reset();
        key_file.clear();
    }
    bool has_groups() const { return groups_option->count() > 0; }
    bool by_key_file() const { return key_option->count() > 0; }
    // Usage failure "COMMAND needs -g N and a key phrase, or -k FILE" when neither
    // -g nor the key file is given.
    void require_a_source(const std::string& command) const;
    // The key file ("the public key" or "the private key") and the phrase file, for the
    // same-file refusal.
    std::vector<NamedFile> named_files() const;
    // The key set of the key file, or of -g N and the phrase, obtained now.
    std::unique_ptr<Crypto> key_set() const;
};

// -k,--public-key FILE, described as `text`: a public-key file, by its own name.
CLI::Option* add_public_key_option(CLI::App& command, std::string& file, const std::string& text);

// Adds, in this order, -g N, --phrase-file, --phrase-fd, --phrase-env and the key file
// (-k,--public-key FILE for a public key, --private-key FILE for a private one), described
// as `key_text`. The key file excludes -g and every phrase source; with
// PhraseGroups::needed a phrase source needs -g.
void add_key_source_options(CLI::App& command, KeySourceOptions& options, KeyFileKind kind,
                            const std::string& key_text, PhrasePrompt prompt, PhraseGroups groups);

// The key set of `groups` from a phrase that obtain_phrase gave; a work failure with the
// key generation's own reason when the phrase can make none.
std::unique_ptr<Crypto> key_set_of_phrase(int groups, const std::string& phrase);

}  // namespace tembris
