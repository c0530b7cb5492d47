// The two ways a command fails: its work failed (status 1) or it was called wrongly (2).
#pragma once

#include <stdexcept>
#include <string>

namespace tembris {

// The work failed: a file that cannot be read or written, a refused key, a wrong key.
// The text is the whole message after "tembris: ".
struct WorkFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The reader of an output (a pipe, a FIFO) went away: not an error to report but the end
// a pipeline's writer meets, as the standard tools end, by SIGPIPE and without a word.
struct ReaderGone : WorkFailure {
    using WorkFailure::WorkFailure;
};

// The command line asks for something that cannot be done as asked.
struct UsageFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "NAME: the system's reason" for the errno in force now; ReaderGone for EPIPE.
[[noreturn]] void fail_with_errno(const std::string& what);

// How a file is named in messages: standard input and output by those words.
std::string display_name(const std::string& name, bool output);

}  // namespace tembris
