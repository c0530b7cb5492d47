// The command line: parses the arguments, runs the one command they name, gives its status.
#pragma once

namespace tembris {

// Status 0 when the command succeeded, 1 when its work failed, 2 for a usage error.
// Failures are one line on the error stream beginning "tembris: "; standard output
// carries nothing but the command's own output. `version` is what --version prints.
int run_command_line(int argc, const char* const* argv, const char* version);

}  // namespace tembris
