// The block-by-block runs and the file pumps over scratch files.
#include "block_runs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>

#include "blockio/block_by_block.h"
#include "program_run.h"

namespace tembris::testing {

namespace {

template <typename Loop>
PumpRun run_over_files(const Bytes& input, Loop loop) {
    ScratchFolder folder;
    write_file(folder / "in", as_string(input));
    std::FILE* in = std::fopen((folder / "in").c_str(), "rb");
    std::FILE* out = std::fopen((folder / "out").c_str(), "wb");
    const PumpResult r = loop(in, out);
    std::fclose(out);
    std::fclose(in);
    return {as_bytes(read_file(folder / "out")), r.read_ok, r.write_ok};
}

}  // namespace

Bytes random_bytes(std::mt19937& gen, size_t count) {
    Bytes out(count);
    for (auto& b : out) {
        b = static_cast<uint8_t>(gen());
    }
    return out;
}

std::string as_string(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes as_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

PumpRun over_files(const Bytes& input, FilePump pump, Crypto& C) {
    return run_over_files(input, [&](std::FILE* in, std::FILE* out) { return pump(C, in, out); });
}

Bytes block_by_block_run(Crypto& C, const Bytes& input, bool encrypting) {
    return over_files(input, encrypting ? encrypt_block_by_block : decrypt_block_by_block, C).out;
}

Bytes pumped_run(Crypto& C, const Bytes& input, bool encrypting, size_t buffer_bytes) {
    return run_over_files(input,
                          [&](std::FILE* in, std::FILE* out) {
                              return encrypting ? pump_encryption(C, in, out, buffer_bytes)
                                                : pump_decryption(C, in, out, buffer_bytes);
                          })
        .out;
}

std::vector<uint16_t> words(const BitMatrix& M) { return {M.bm, M.bm + M.matrix_size}; }

// Every matrix that a block operation writes, word for word.
void expect_same_vectors(const Crypto& got, const Crypto& want) {
    BitMatrix* Crypto::*const vectors[] = {&Crypto::unpadded_plain_text, &Crypto::plain_text,
                                           &Crypto::expanded_text,       &Crypto::encrypted_text,
                                           &Crypto::reverted_text,       &Crypto::intermediate_text,
                                           &Crypto::resultant_text,      &Crypto::X,
                                           &Crypto::X_decoded,           &Crypto::decrypted_text};
    const char* names[] = {
        "unpadded_plain_text", "plain_text",        "expanded_text",  "encrypted_text",
        "reverted_text",       "intermediate_text", "resultant_text", "X",
        "X_decoded",           "decrypted_text"};
    for (size_t i = 0; i < std::size(vectors); ++i) {
        EXPECT_EQ(words(*(got.*vectors[i])), words(*(want.*vectors[i]))) << names[i];
    }
}

}  // namespace tembris::testing
