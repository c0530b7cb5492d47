// The harnesses' end_process: flushes like the program's own, then unwinds.
// Linked in place of bitmatrix/process_end.cpp, which the linker then never pulls in.
#include "fuzz/process_end_throws.h"

#include <cstdio>

#include "platform/process_end.h"

namespace tembris {

void end_process(int16_t status) {
    std::fflush(stdout);
    std::fflush(stderr);
    throw fuzz::ProcessEnded{status};
}

}  // namespace tembris
