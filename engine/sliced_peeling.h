// The AVX-512 peeling kernels' tables: a peeling run over 512 blocks at once, one block a
// bit lane, described by its linear start and its steps and built into a program of XOR
// lists. Decryption and the attack describe themselves in these terms.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/aligned_table.h"

namespace tembris {

// 128 state bits, bit p at bit p % 64 of chunk p / 64 (the layouts of decryption_layout.h
// and attack_layout.h).
using StateRow = std::array<uint64_t, 2>;

struct SlicedPeeling {
    int groups = 0;  // L / 24
    // The start: ciphertext bit i (bit i % 8 of byte i / 8) adds start_rows[i] to the
    // state; every block starts from start_constant.
    std::vector<StateRow> start_rows;
    StateRow start_constant{};

    // Steps in peeling order. Each reads its state bits (three for decryption, two for the
    // attack), which give the step's two selector bits x and y, and then adds
    // change[x + 2y] to the state. The bits it reads are read by no other step.
    struct Step {
        std::vector<int> reads;
        std::array<StateRow, 4> change{};
    };
    std::vector<Step> steps;

    // What a step leaves for the block: slot 1 ... 7 is the XOR of x (slot bit 0), y (bit 1)
    // and x AND y (bit 2) as the bit says; slot 0 is the step's own extra (decryption: the
    // parity of its three bits).
    struct Output {
        bool constant = false;
        std::vector<std::pair<int, int>> slots;  // (step, slot)
    };
    std::vector<Output> outputs;  // one per block bit, 24 * groups
};

// The slot and constant that make a function of the selector bits: value[x + 2y].
struct SelectorTerm {
    bool constant;
    int slot;  // 0: none
};
SelectorTerm selector_term(const std::array<bool, 4>& value);

// Laid out as sliced_peeling_layout.h describes.
AlignedTable build_sliced_peeling_table(const SlicedPeeling& peeling);

}  // namespace tembris
