// The attack: the analysis of a public key at every group count, its tables, and the
// table-driven recovery of blocks beside decryption's, kernel by kernel.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cipher/crypto.h"
#include "cryptanalysis/fast_attack.h"
#include "cryptanalysis/peeling_chain.h"
#include "engine/fast_decryption.h"
#include "engine/kernel_choice.h"
#include "random/key_phrase_source.h"

namespace {

using tembris::Crypto;
using tembris::Kernel;
using tembris::PeelingChain;

struct Keyed {
    explicit Keyed(int bits) : C(static_cast<int16_t>(bits)) {
        tembris::new_randomize("a phrase for the benchmarks");
        C.GENERATE();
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

// Target: under 1 ms at 5 groups (120 bits).
void analysis(benchmark::State& state) {
    Keyed k(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::optional<PeelingChain> chain = PeelingChain::find(*k.C.public_key_K);
        benchmark::DoNotOptimize(chain);
    }
}
BENCHMARK(analysis)->DenseRange(24, 120, 24)->Unit(benchmark::kMicrosecond);

void attack_tables_built(benchmark::State& state) {
    Keyed k(static_cast<int>(state.range(0)));
    const std::optional<PeelingChain> chain = PeelingChain::find(*k.C.public_key_K);
    for (auto _ : state) {
        const tembris::FastAttack attack(*chain);
        benchmark::DoNotOptimize(&attack);
    }
}
BENCHMARK(attack_tables_built)->Arg(24)->Arg(120)->Unit(benchmark::kMicrosecond);

void rate(benchmark::State& state, size_t bytes) {
    state.counters["ns_per_block"] =
        benchmark::Counter(static_cast<double>(state.iterations() * run_blocks),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void attack_run(benchmark::State& state, Kernel kernel, int bits) {
    Keyed k(bits);
    const std::optional<PeelingChain> chain = PeelingChain::find(*k.C.public_key_K);
    const tembris::FastAttack attack(*chain, kernel);
    std::vector<uint8_t> data = random_bytes(run_blocks * attack.block_bytes());
    for (auto _ : state) {
        attack.attack_blocks(data.data(), data.data(), run_blocks);
        benchmark::DoNotOptimize(data.data());
    }
    rate(state, data.size());
}

void decrypt_run(benchmark::State& state, Kernel kernel, int bits) {
    Keyed k(bits);
    const tembris::FastDecryptor tables(k.C, kernel);
    std::vector<uint8_t> data = random_bytes(run_blocks * tables.block_bytes());
    for (auto _ : state) {
        tables.decrypt_blocks(data.data(), data.data(), run_blocks);
        benchmark::DoNotOptimize(data.data());
    }
    rate(state, data.size());
}

const bool registered = [] {
    for (const Kernel kernel : tembris::available_kernels()) {
        const std::string name = tembris::kernel_name(kernel);
        for (const int bits : {24, 48, 72, 96, 120}) {
            benchmark::RegisterBenchmark(
                ("attack_run/" + name + "/" + std::to_string(bits)).c_str(), attack_run, kernel,
                bits);
            benchmark::RegisterBenchmark(
                ("decrypt_run/" + name + "/" + std::to_string(bits)).c_str(), decrypt_run, kernel,
                bits);
        }
    }
    return true;
}();

}  // namespace
