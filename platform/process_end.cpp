// Ends the process: the normal definition, used by the programs and the tests.
#include "platform/process_end.h"

#include <cstdio>
#include <cstdlib>

namespace tembris {

void end_process(int16_t status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(static_cast<uint8_t>(status));
}

}  // namespace tembris
