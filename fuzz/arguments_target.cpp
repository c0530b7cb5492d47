// libFuzzer entry: arbitrary argument lists for `tembris`, one argument a line.
#include <cstdio>

#include "fuzz/arguments_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Commands write to standard output and read standard input: neither is the fuzzer's.
    if (std::freopen("/dev/null", "w", stdout) == nullptr ||
        std::freopen("/dev/null", "r", stdin) == nullptr) {
        return 1;
    }
    tembris::fuzz::prepare_arguments_runs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tembris::fuzz::arguments_input(data, size);
    return 0;
}
