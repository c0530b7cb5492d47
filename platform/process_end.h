// The one way the system ends the process on a fatal failure or a finished run.
#pragma once

#include <cstdint>

namespace tembris {

// Flushes both console streams and ends the process with `status`.
// Every fatal check calls this, so a harness that must survive those checks
// (the fuzzers) can link its own definition in place of process_end.cpp.
[[noreturn]] void end_process(int16_t status);

}  // namespace tembris
