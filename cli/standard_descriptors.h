// The three standard descriptors, made valid before the command line opens anything.
#pragma once

namespace tembris {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the
// command opens can land on one of them and be taken for standard input or output; and
// remembers which were closed. Also ignores SIGPIPE and SIGXFSZ, so that a reader that
// went away or a file size limit is a write error like any other, reported, with the
// temporary output removed, instead of a death by signal.
void guard_standard_descriptors();

// True when descriptor `fd` (0, 1 or 2) was closed when the program started: standard
// input or output named as IN or OUT is then refused rather than read as empty.
bool standard_descriptor_was_closed(int fd);

}  // namespace tembris
