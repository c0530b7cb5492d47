// Cipher engine costs: key generation, and one block through encryption and decryption.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "cipher/crypto.h"
#include "random/library_generator.h"

namespace {

using tembris::Crypto;

// Block lengths in bits: one group of 24 and the largest block of five.
void block_lengths(benchmark::internal::Benchmark* b) { b->Arg(24)->Arg(120); }

void keyed(Crypto& c) {
    tembris::srand(1);
    c.generate_keys(tembris::rand);
}

// A fixed plaintext block with set and clear bits mixed in every word.
void fill_block(tembris::BitMatrix& v) {
    for (int16_t i = 0; i < v.matrix_size; ++i) {
        v.bm[i] = static_cast<uint16_t>(0x9E37 * (i + 1));
    }
    // Keep the padding bits clear, as a block read from a file has them.
    const int16_t used = static_cast<int16_t>(v.number_of_columns % 16);
    if (used != 0) {
        v.bm[v.matrix_size - 1] &= static_cast<uint16_t>((1u << used) - 1);
    }
}

void BM_generate_keys(benchmark::State& state) {
    Crypto c(static_cast<int16_t>(state.range(0)));
    tembris::srand(1);
    for (auto _ : state) {
        c.generate_keys(tembris::rand);
        benchmark::DoNotOptimize(c.public_key_K->bm);
    }
}
BENCHMARK(BM_generate_keys)->Apply(block_lengths)->Unit(benchmark::kMicrosecond);

void BM_encrypt_block(benchmark::State& state) {
    Crypto c(static_cast<int16_t>(state.range(0)));
    keyed(c);
    fill_block(*c.unpadded_plain_text);
    for (auto _ : state) {
        c.encrypt();
        benchmark::DoNotOptimize(c.encrypted_text->bm);
    }
    state.SetBytesProcessed(state.iterations() * (state.range(0) / 8));
}
BENCHMARK(BM_encrypt_block)->Apply(block_lengths);

void BM_decrypt_block(benchmark::State& state) {
    Crypto c(static_cast<int16_t>(state.range(0)));
    keyed(c);
    fill_block(*c.unpadded_plain_text);
    c.encrypt();
    for (auto _ : state) {
        c.decrypt();
        benchmark::DoNotOptimize(c.decrypted_text->bm);
    }
    state.SetBytesProcessed(state.iterations() * (state.range(0) / 8));
}
BENCHMARK(BM_decrypt_block)->Apply(block_lengths);

}  // namespace
