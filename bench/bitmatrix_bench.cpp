// The products at the largest block size: key assembly's 240 x 120 by 120 x 120 and the
// per-block 1 x 240 by 240 x 120.
#include <benchmark/benchmark.h>

#include "bitmatrix/matrix_ops.h"

namespace {

using tembris::BitMatrix;

// About half the bits set, in a fixed irregular pattern, padding bits left zero.
void half_filled(BitMatrix& m) {
    uint32_t v = 0x2545F491u;
    for (int16_t r = 0; r < m.number_of_rows; ++r) {
        for (int16_t c = 0; c < m.number_of_columns; ++c) {
            v = v * 1664525u + 1013904223u;
            if (v & 0x80000000u) m.set_matrix_bit(r, c);
        }
    }
}

void multiply_matrix_matrix_240x120_by_120x120(benchmark::State& state) {
    BitMatrix pre(240, 120), post(120, 120), target(240, 120);
    half_filled(pre);
    half_filled(post);
    for (auto _ : state) {
        tembris::multiply_matrix_matrix(target, pre, post);
        benchmark::DoNotOptimize(target.bm);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(multiply_matrix_matrix_240x120_by_120x120);

void multiply_vector_matrix_1x240_by_240x120(benchmark::State& state) {
    BitMatrix vector(1, 240), matrix(240, 120), target(1, 120);
    half_filled(vector);
    half_filled(matrix);
    for (auto _ : state) {
        tembris::multiply_vector_matrix(target, vector, matrix);
        benchmark::DoNotOptimize(target.bm);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(multiply_vector_matrix_1x240_by_240x120);

}  // namespace
