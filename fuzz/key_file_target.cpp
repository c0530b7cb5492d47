// libFuzzer entry: arbitrary bytes as key files.
#include <cstdio>

#include "fuzz/key_file_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The header refusals print on standard output; the fuzzer needs only its own log.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        return 1;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tembris::fuzz::key_file_input(data, size);
    return 0;
}
