// libFuzzer entry: arbitrary argument lists for `tembris`, one argument a line.
#include <cstdio>

#include "fuzz/arguments_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Commands write to standard output and read standard input: neither is the fuzzer's.
    if (std::freopen("/dev/null", "w", stdout) == nullptr ||
        std::freopen("/dev/null", "r", stdin) == nullptr) {
        return 1;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Prepared at the first input, not at start-up: with -jobs the first process only
    // starts the workers, and writes their logs in the folder it was started in.
    static const bool prepared = [] {
        tembris::fuzz::prepare_arguments_runs();
        return true;
    }();
    (void)prepared;
    tembris::fuzz::arguments_input(data, size);
    return 0;
}
