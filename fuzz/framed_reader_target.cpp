// libFuzzer entry: arbitrary bytes as framed ciphertext.
#include "fuzz/framed_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tembris::fuzz::framed_reader_input(data, size);
    return 0;
}
