// The refusal of two names of one command that reach one file, one of them written.
#pragma once

#include <string>
#include <vector>

namespace tembris {

// A file a command names, what it is to the command ("the input", "the output", "the
// private key", ...), and whether the command writes it. "-" (or no name, for IN and OUT)
// is standard input when read, standard output when written.
struct NamedFile {
    std::string role;
    std::string name;
    bool written = false;
};

// Throws UsageFailure, before anything is opened, when two of `files` reach one file and
// the command writes at least one of them: the output would replace what is still to be
// read (a key, a phrase, the input), or two outputs would replace each other. Names
// reach one file when they are the same name, or name one existing regular file (links,
// other spellings, standard input or output redirected to it); a character device named
// twice (/dev/null) is not one file. Files the command only reads may be one file. Entries with an
// empty name and no role are skipped.
void refuse_same_files(const std::vector<NamedFile>& files);

}  // namespace tembris
