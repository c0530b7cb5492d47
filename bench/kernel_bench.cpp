// The block kernels one by one, inside a long run as the file streams call them, and the
// costs paid once per E or D: key generation and building the tables.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cipher/crypto.h"
#include "cipher/key_set_from_phrase.h"
#include "engine/fast_decryption.h"
#include "engine/fast_decryption_tables.h"
#include "engine/fast_encryption.h"
#include "engine/kernel_choice.h"

namespace {

using tembris::Crypto;
using tembris::Kernel;

// Keys from a phrase, as the dialogue makes them.
struct Keyed {
    explicit Keyed(int bits) : C(static_cast<int16_t>(bits)) {
        tembris::generate_from_phrase(C, "a phrase for the benchmarks");
    }
    Crypto C;
};

std::vector<uint8_t> random_bytes(size_t size) {
    std::vector<uint8_t> data(size);
    uint32_t x = 12345;
    for (auto& b : data) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return data;
}

constexpr size_t run_blocks = 4096;

void encrypt_run(benchmark::State& state, Kernel kernel, int bits) {
    Keyed k(bits);
    const tembris::FastEncryptor tables(k.C, kernel);
    std::vector<uint8_t> data = random_bytes(run_blocks * tables.block_bytes());
    for (auto _ : state) {
        tables.encrypt_blocks(data.data(), data.data(), run_blocks);
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["ns_per_block"] =
        benchmark::Counter(static_cast<double>(state.iterations() * run_blocks),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void decrypt_run(benchmark::State& state, Kernel kernel, int bits) {
    Keyed k(bits);
    const tembris::FastDecryptor tables(k.C, kernel);
    std::vector<uint8_t> data = random_bytes(run_blocks * tables.block_bytes());
    for (auto _ : state) {
        tables.decrypt_blocks(data.data(), data.data(), run_blocks);
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["ns_per_block"] =
        benchmark::Counter(static_cast<double>(state.iterations() * run_blocks),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void key_generation(benchmark::State& state) {
    Crypto C(static_cast<int16_t>(state.range(0)));
    for (auto _ : state) {
        tembris::generate_from_phrase(C, "a phrase for the benchmarks");
        benchmark::DoNotOptimize(C.public_key_K->bm);
    }
}
BENCHMARK(key_generation)->Arg(24)->Arg(120)->Unit(benchmark::kMicrosecond);

void decryption_tables_built(benchmark::State& state) {
    Keyed k(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const tembris::DecryptionTables t = tembris::build_decryption_tables(k.C);
        benchmark::DoNotOptimize(t.steps.data());
    }
}
BENCHMARK(decryption_tables_built)->Arg(24)->Arg(120)->Unit(benchmark::kMicrosecond);

void encryption_tables_built(benchmark::State& state) {
    Keyed k(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const tembris::FastEncryptor e(k.C);
        benchmark::DoNotOptimize(&e);
    }
}
BENCHMARK(encryption_tables_built)->Arg(24)->Arg(120)->Unit(benchmark::kMicrosecond);

// Everything a kernel needs before its first block, at 120 bits: what an input shorter than
// one run of 512 blocks pays.
void decryptor_built(benchmark::State& state, Kernel kernel) {
    Keyed k(120);
    for (auto _ : state) {
        const tembris::FastDecryptor d(k.C, kernel);
        benchmark::DoNotOptimize(&d);
    }
}

// The same and one run of 512 blocks, which builds the AVX-512 kernel's sliced table.
void decryptor_first_run(benchmark::State& state, Kernel kernel) {
    Keyed k(120);
    std::vector<uint8_t> blocks(512 * 15, 0x5a);
    for (auto _ : state) {
        const tembris::FastDecryptor d(k.C, kernel);
        d.decrypt_blocks(blocks.data(), blocks.data(), 512);
        benchmark::DoNotOptimize(blocks.data());
    }
}

void encryptor_built(benchmark::State& state, Kernel kernel) {
    Keyed k(120);
    for (auto _ : state) {
        const tembris::FastEncryptor e(k.C, kernel);
        benchmark::DoNotOptimize(&e);
    }
}

// One benchmark per kernel this machine runs and block length, registered at start, each
// named for the kernel that runs: encryption's AVX2 kernel serves 120-bit blocks alone.
const bool registered = [] {
    for (const Kernel kernel : tembris::available_kernels()) {
        const std::string name = tembris::kernel_name(kernel);
        benchmark::RegisterBenchmark(("decryptor_built/" + name + "/120").c_str(), decryptor_built,
                                     kernel)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("decryptor_first_run/" + name + "/120").c_str(),
                                     decryptor_first_run, kernel)
            ->Unit(benchmark::kMicrosecond);
        if (tembris::FastEncryptor::runs_with(kernel, 5) == kernel) {
            benchmark::RegisterBenchmark(("encryptor_built/" + name + "/120").c_str(),
                                         encryptor_built, kernel)
                ->Unit(benchmark::kMicrosecond);
        }
        for (const int bits : {24, 48, 72, 96, 120}) {
            if (tembris::FastEncryptor::runs_with(kernel, bits / 24) == kernel) {
                benchmark::RegisterBenchmark(
                    ("encrypt_run/" + name + "/" + std::to_string(bits)).c_str(), encrypt_run,
                    kernel, bits);
            }
            benchmark::RegisterBenchmark(
                ("decrypt_run/" + name + "/" + std::to_string(bits)).c_str(), decrypt_run, kernel,
                bits);
        }
    }
    return true;
}();

}  // namespace
