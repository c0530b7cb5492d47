// The command line's framed form against the dialogue's pumps, over the same bytes in
// memory: the framed pumps must keep the speed of E and D, and gain with more jobs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "blockio/file_pumps.h"
#include "blockio/library_crc32.h"
#include "cipher/crypto.h"
#include "cipher/key_set_from_phrase.h"
#include "cli/block_pumps.h"
#include "cli/framed_reader.h"
#include "cli/phrase_options.h"
#include "engine/fast_decryption.h"
#include "engine/fast_encryption.h"

namespace {

using namespace tembris;

constexpr size_t file_bytes = size_t{8} << 20;

std::vector<uint8_t> random_bytes(size_t count) {
    std::vector<uint8_t> data(count);
    uint32_t x = 12345;
    for (auto& b : data) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return data;
}

// Discards what it is given, as fast as it can.
class NullSink : public ByteSink {
  public:
    void write(const uint8_t*, size_t count) override { written += count; }
    size_t written = 0;
};

class MemorySink : public ByteSink {
  public:
    void write(const uint8_t* bytes, size_t count) override {
        kept.insert(kept.end(), bytes, bytes + count);
    }
    std::vector<uint8_t> kept;
};

struct Setup {
    explicit Setup(int groups)
        : C(key_set_from_phrase(groups, "benchmark phrase")),
          encryptor(*C),
          decryptor(*C),
          plain(random_bytes(file_bytes)) {
        std::FILE* in = ::fmemopen(plain.data(), plain.size(), "rb");
        InputFile input(in, "plain");
        Progress quiet(false, std::nullopt);
        MemorySink sink;
        encrypt_framed(encryptor, input, sink, quiet);
        std::fclose(in);
        framed = sink.kept;
    }
    std::unique_ptr<Crypto> C;
    FastEncryptor encryptor;
    FastDecryptor decryptor;
    std::vector<uint8_t> plain;
    std::vector<uint8_t> framed;
};

// The pump's options for a benchmark's second argument: its job count.
PumpOptions jobs_of(const benchmark::State& state) {
    PumpOptions options;
    options.jobs = static_cast<int>(state.range(1));
    return options;
}

Setup& setup(int groups) {
    static std::unique_ptr<Setup> made[5];
    auto& s = made[groups - 1];
    if (!s) {
        s = std::make_unique<Setup>(groups);
    }
    return *s;
}

void framed_encrypt(benchmark::State& state) {
    Setup& s = setup(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::FILE* in = ::fmemopen(s.plain.data(), s.plain.size(), "rb");
        InputFile input(in, "plain");
        Progress quiet(false, std::nullopt);
        NullSink sink;
        encrypt_framed(s.encryptor, input, sink, quiet, jobs_of(state));
        std::fclose(in);
        benchmark::DoNotOptimize(sink.written);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file_bytes));
}

void framed_decrypt(benchmark::State& state) {
    Setup& s = setup(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::FILE* in = ::fmemopen(s.framed.data(), s.framed.size(), "rb");
        InputFile input(in, "framed");
        Progress quiet(false, std::nullopt);
        NullSink sink;
        decrypt_framed(s.decryptor, input, sink, quiet, jobs_of(state));
        std::fclose(in);
        benchmark::DoNotOptimize(sink.written);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file_bytes));
}

// The dialogue's E and D: the file pumps over stdio, output to /dev/null.
void dialogue_stream(benchmark::State& state, bool encrypting) {
    Setup& s = setup(static_cast<int>(state.range(0)));
    std::FILE* out = std::fopen("/dev/null", "wb");
    for (auto _ : state) {
        std::vector<uint8_t>& bytes = encrypting ? s.plain : s.framed;
        std::FILE* in = ::fmemopen(bytes.data(), bytes.size(), "rb");
        const PumpResult r =
            encrypting ? pump_encryption(*s.C, in, out) : pump_decryption(*s.C, in, out);
        std::fclose(in);
        benchmark::DoNotOptimize(r.write_ok);
    }
    std::fclose(out);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file_bytes));
}

void dialogue_encrypt(benchmark::State& state) { dialogue_stream(state, true); }
void dialogue_decrypt(benchmark::State& state) { dialogue_stream(state, false); }

// The framed form's CRC-32 over one buffer's worth of bytes: zlib's, and ISA-L's where the
// build has it (argument 1), the one a framed file is summed with.
void crc32_of_a_buffer(benchmark::State& state) {
    const std::vector<uint8_t> bytes = random_bytes(size_t{1} << 20);
    const Crc32Update update = state.range(0) == 1 ? crc32_by_isal() : crc32_by_zlib;
    if (update == nullptr) {
        state.SkipWithError("built without ISA-L");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(update(0, bytes.data(), bytes.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

}  // namespace

// 0 zlib, 1 ISA-L.
BENCHMARK(crc32_of_a_buffer)->Arg(0)->Arg(1);

// Groups, then jobs: the pump's threads beside one job.
BENCHMARK(framed_encrypt)->ArgsProduct({{1, 5}, {1, 2, 8}})->Unit(benchmark::kMillisecond);
BENCHMARK(dialogue_encrypt)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(framed_decrypt)->ArgsProduct({{1, 5}, {1, 2, 8}})->Unit(benchmark::kMillisecond);
BENCHMARK(dialogue_decrypt)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
