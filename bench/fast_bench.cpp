// One block's encryption and decryption: the object's own operations against the tables.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "cipher/crypto.h"
#include "engine/fast_decryption.h"
#include "engine/fast_encryption.h"
#include "random/library_generator.h"

namespace {

using tembris::Crypto;

// Keys from the library generator; the range argument is the block length in bits.
struct Keyed {
    explicit Keyed(int64_t bits) : C(static_cast<int16_t>(bits)) {
        tembris::srand(2024);
        C.generate_keys(tembris::rand);
        for (int i = 0; i < C.encrypted_text->matrix_size; ++i) {
            C.unpadded_plain_text->bm[i] = static_cast<uint16_t>(0x9E37 * (i + 1));
        }
        C.encrypt();
    }
    Crypto C;
};

std::vector<uint8_t> block_bytes(size_t bytes, size_t blocks) {
    std::vector<uint8_t> data(bytes * blocks);
    uint32_t x = 12345;
    for (auto& b : data) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return data;
}

void straightforward_encrypt(benchmark::State& state) {
    Keyed k(state.range(0));
    for (auto _ : state) {
        k.C.encrypt();
        benchmark::DoNotOptimize(k.C.encrypted_text->bm[0]);
    }
}

void straightforward_decrypt(benchmark::State& state) {
    Keyed k(state.range(0));
    for (auto _ : state) {
        k.C.decrypt();
        benchmark::DoNotOptimize(k.C.decrypted_text->bm[0]);
    }
}

// One block per call, the way a caller with a single block would use the tables.
void fast_encrypt(benchmark::State& state) {
    Keyed k(state.range(0));
    const tembris::FastEncryptor tables(k.C);
    std::vector<uint8_t> block = block_bytes(tables.block_bytes(), 1);
    for (auto _ : state) {
        tables.encrypt_blocks(block.data(), block.data(), 1);
        benchmark::DoNotOptimize(block.data());
    }
}

void fast_decrypt(benchmark::State& state) {
    Keyed k(state.range(0));
    const tembris::FastDecryptor tables(k.C);
    std::vector<uint8_t> block = block_bytes(tables.block_bytes(), 1);
    for (auto _ : state) {
        tables.decrypt_blocks(block.data(), block.data(), 1);
        benchmark::DoNotOptimize(block.data());
    }
}

// Per block inside a long run, as the file streams call the tables.
constexpr size_t run_blocks = 4096;

void fast_encrypt_in_a_run(benchmark::State& state) {
    Keyed k(state.range(0));
    const tembris::FastEncryptor tables(k.C);
    std::vector<uint8_t> data = block_bytes(tables.block_bytes(), run_blocks);
    for (auto _ : state) {
        tables.encrypt_blocks(data.data(), data.data(), run_blocks);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * run_blocks));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void fast_decrypt_in_a_run(benchmark::State& state) {
    Keyed k(state.range(0));
    const tembris::FastDecryptor tables(k.C);
    std::vector<uint8_t> data = block_bytes(tables.block_bytes(), run_blocks);
    for (auto _ : state) {
        tables.decrypt_blocks(data.data(), data.data(), run_blocks);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * run_blocks));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

// Building the tables is paid once per E or D command.
void fast_tables_built(benchmark::State& state) {
    Keyed k(state.range(0));
    for (auto _ : state) {
        const tembris::FastEncryptor e(k.C);
        const tembris::FastDecryptor d(k.C);
        benchmark::DoNotOptimize(&e);
        benchmark::DoNotOptimize(&d);
    }
}

}  // namespace

BENCHMARK(straightforward_encrypt)->Arg(24)->Arg(120);
BENCHMARK(fast_encrypt)->Arg(24)->Arg(120);
BENCHMARK(straightforward_decrypt)->Arg(24)->Arg(120);
BENCHMARK(fast_decrypt)->Arg(24)->Arg(120);
BENCHMARK(fast_encrypt_in_a_run)->Arg(24)->Arg(120);
BENCHMARK(fast_decrypt_in_a_run)->Arg(24)->Arg(120);
BENCHMARK(fast_tables_built)->Arg(24)->Arg(120);
