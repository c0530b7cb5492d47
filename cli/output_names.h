// What the name of an output leads to: a descriptor already open, or, through symbolic
// links, the file that is written.
#pragma once

#include <optional>
#include <string>

namespace tembris {

// The descriptor a name stands for: 1 for "-" (or no name), and N for /dev/stdout (1),
// /dev/stderr (2), /dev/fd/N and /proc/self/fd/N. Such an output is written as standard
// output is, streamed: the name is never replaced, for it is the descriptor's, not a file's.
std::optional<int> output_descriptor(const std::string& name);

// True when the output named is a descriptor on a terminal.
bool writes_to_terminal(const std::string& name);

// Where a name that may be a symbolic link leads, link after link.
struct LinkEnd {
    enum Kind {
        not_a_link,     // the name is no symbolic link (or nothing at all)
        target,         // `path` names the final target, which exists and is no link
        nothing,        // the link dangles, or the links make a loop
        shared_folder,  // a link in a sticky folder writable by all, owned by someone else
    };
    Kind kind = not_a_link;
    std::string path;  // the name to write: the final target's, or the name itself
};

// Follows `name` as the kernel would for the caller, and by its rule for links in shared
// folders: a link in a sticky folder writable by all is followed only when the caller or
// the folder's owner owns it, so that no other user can point an output anywhere.
LinkEnd follow_links(const std::string& name);

}  // namespace tembris
