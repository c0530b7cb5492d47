// The three standard descriptors, made valid before the command line opens anything.
#pragma once

namespace tembris {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the
// command opens can land on one of them and be taken for standard input or output; and
// remembers which were closed. Also ignores SIGPIPE and SIGXFSZ, so that a write to a
// reader that went away, or past a file size limit, fails and the command can remove its
// temporary output first: the size limit is then reported as a write error, the reader's
// leaving ends the process by end_for_reader_gone().
void guard_standard_descriptors();

// Ends the process as SIGPIPE ends it (status 141 in the shell, seen by `set -o pipefail`),
// once the temporary outputs are removed. Returns 128 + SIGPIPE only where the signal
// cannot end it (a harness that handles the signal itself).
int end_for_reader_gone();

// True when descriptor `fd` (0, 1 or 2) was closed when the program started: standard
// input or output named as IN or OUT is then refused rather than read as empty.
bool standard_descriptor_was_closed(int fd);

}  // namespace tembris
