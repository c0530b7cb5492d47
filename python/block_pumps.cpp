// The module's pumps from memory to bytes.
#include "python/block_pumps.h"

#include "python/module_error.h"

namespace tembris {

namespace {

size_t whole_blocks(size_t bytes, size_t block_bytes) {
    return (bytes + block_bytes - 1) / block_bytes * block_bytes;
}

}  // namespace

pybind11::bytes pump_raw_bytes(const BlockOperation& operation, const HeldBytes& data, int jobs) {
    return bytes_without_gil(whole_blocks(data.bytes().size(), operation.block_bytes()),
                             [&](ByteSink& sink) {
                                 MemorySource source(data.bytes());
                                 PumpHook hook;
                                 PumpOptions options;
                                 options.jobs = jobs;
                                 pump_blocks(source, operation, sink, hook, options);
                             });
}

pybind11::bytes encrypt_framed_bytes(const BlockOperation& encryption, const HeldBytes& data,
                                     int jobs) {
    (void)encryption;
    (void)data;
    (void)jobs;
    throw ModuleError("framed encryption is not built yet");
}

pybind11::bytes decrypt_framed_bytes(const BlockOperation& decryption, const HeldBytes& data,
                                     int jobs, const std::string& name, FramedKey key) {
    (void)decryption;
    (void)data;
    (void)jobs;
    (void)key;
    throw ModuleError(name + ": framed decryption is not built yet");
}

}  // namespace tembris
