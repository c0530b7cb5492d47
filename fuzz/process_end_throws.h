// How the fuzz harnesses end a run: a fatal check unwinds to the harness instead of exiting.
#pragma once

#include <cstdint>

namespace tembris::fuzz {

// Thrown by the harnesses' end_process, so that one input's fatal end returns to the
// fuzzer with every object on the way destroyed, and the next input can run.
struct ProcessEnded {
    int16_t status;
};

}  // namespace tembris::fuzz
