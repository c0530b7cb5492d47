// The wrapped streams of the harness programs: E and D stream through a small buffer.
#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "blockio/block_streams.h"

// E and D ask for a buffer of stream_buffer_bytes, made and cleared for every command:
// under the sanitizers that cost more than the rest of a run. The fuzz files are a few
// hundred bytes, so a small buffer also sends them through many refills, where the full
// one would take each in one read. The harness programs are linked with the product's
// calls wrapped (see harnesses.cmake); the bytes written must not depend on the size.
namespace {
constexpr size_t fuzz_buffer_bytes = 64;
}

// StreamResult is two bools, passed the same way whatever the language linkage.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

extern "C" {
tembris::StreamResult __real__ZN7tembris19fast_encrypt_streamERNS_6CryptoEP8_IO_FILES3_m(
    tembris::Crypto& C, std::FILE* input, std::FILE* output, size_t buffer_bytes);
tembris::StreamResult __real__ZN7tembris19fast_decrypt_streamERNS_6CryptoEP8_IO_FILES3_m(
    tembris::Crypto& C, std::FILE* input, std::FILE* output, size_t buffer_bytes);

tembris::StreamResult __wrap__ZN7tembris19fast_encrypt_streamERNS_6CryptoEP8_IO_FILES3_m(
    tembris::Crypto& C, std::FILE* input, std::FILE* output, size_t buffer_bytes) {
    return __real__ZN7tembris19fast_encrypt_streamERNS_6CryptoEP8_IO_FILES3_m(
        C, input, output, std::min(buffer_bytes, fuzz_buffer_bytes));
}

tembris::StreamResult __wrap__ZN7tembris19fast_decrypt_streamERNS_6CryptoEP8_IO_FILES3_m(
    tembris::Crypto& C, std::FILE* input, std::FILE* output, size_t buffer_bytes) {
    return __real__ZN7tembris19fast_decrypt_streamERNS_6CryptoEP8_IO_FILES3_m(
        C, input, output, std::min(buffer_bytes, fuzz_buffer_bytes));
}
}
