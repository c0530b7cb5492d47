// libFuzzer entry: arbitrary standard input for whole runs in a scratch folder.
#include <cstdio>
#include <cstdlib>

#include "fuzz/dialogue_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The dialogue's output is large (printouts); the fuzzer needs only its own log.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        return 1;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Entered at the first input, not at start-up: with -jobs the first process only
    // starts the workers, and writes their logs in the folder it was started in.
    static const bool entered = [] {
        tembris::fuzz::enter_scratch_folder();
        return true;
    }();
    (void)entered;
    tembris::fuzz::lay_out_files();
    const size_t files_before = tembris::fuzz::open_descriptors();
    const int status = tembris::fuzz::dialogue_input(data, size);
    if (tembris::fuzz::open_descriptors() != files_before) {
        std::abort();  // a file the run opened is still open
    }
    // A run ends normally (0), at the end of its input (1), on an empty phrase (252) or
    // on a key file for another group count (254); anything else is a fault.
    if (status != 0 && status != 1 && status != 252 && status != 254) {
        std::abort();
    }
    return 0;
}
