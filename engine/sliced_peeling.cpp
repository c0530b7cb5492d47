// Building the AVX-512 peeling kernels' table: the start's matrices and the program in
// which every bit a step reads is pulled together from the slots of the steps before it.
#include "engine/sliced_peeling.h"

#include <cstring>

#include "cipher/group_count.h"
#include "engine/kernels/gfni_matrix.h"
#include "engine/kernels/sliced_peeling_layout.h"

namespace tembris {

namespace layout = sliced_peeling_layout;

SelectorTerm selector_term(const std::array<bool, 4>& value) {
    // The function's algebraic normal form: f = c ^ a x ^ b y ^ d x y.
    const bool c = value[0];
    const bool a = value[0] != value[1];
    const bool b = value[0] != value[2];
    const bool d = (value[0] != value[1]) != (value[2] != value[3]);
    return {c, (a ? 1 : 0) | (b ? 2 : 0) | (d ? 4 : 0)};
}

namespace {

bool bit_of(const StateRow& row, int p) {
    return ((row[static_cast<size_t>(p / 64)] >> (p % 64)) & 1u) != 0;
}

uint32_t slot_offset(int step, int slot) {
    return static_cast<uint32_t>(64 * (8 * (step + 1) + slot));
}

constexpr uint32_t ones_offset = 0;

}  // namespace

AlignedTable build_sliced_peeling_table(const SlicedPeeling& peeling) {
    const int G = peeling.groups;
    const int B = block_bytes_of(G);
    const int chunks = layout::chunks(G);

    // Per step and bit it reads: what earlier steps left in that bit, as slots.
    std::vector<uint32_t> program;
    for (size_t s = 0; s < peeling.steps.size(); ++s) {
        for (const int p : peeling.steps[s].reads) {
            std::vector<uint32_t> terms;
            bool constant = false;
            for (size_t e = 0; e < s; ++e) {
                const auto& change = peeling.steps[e].change;
                const SelectorTerm term =
                    selector_term({bit_of(change[0], p), bit_of(change[1], p), bit_of(change[2], p),
                                   bit_of(change[3], p)});
                constant = constant != term.constant;
                if (term.slot != 0) {
                    terms.push_back(slot_offset(static_cast<int>(e), term.slot));
                }
            }
            if (constant) {
                terms.push_back(ones_offset);
            }
            program.push_back(static_cast<uint32_t>(64 * layout::state_register(p)));
            program.push_back(static_cast<uint32_t>(terms.size()));
            program.insert(program.end(), terms.begin(), terms.end());
        }
    }
    for (const SlicedPeeling::Output& out : peeling.outputs) {
        std::vector<uint32_t> terms;
        for (const auto& [step, slot] : out.slots) {
            terms.push_back(slot_offset(step, slot));
        }
        if (out.constant) {
            terms.push_back(ones_offset);
        }
        program.push_back(static_cast<uint32_t>(terms.size()));
        program.insert(program.end(), terms.begin(), terms.end());
    }

    const size_t first_word = layout::first_program_word(G);
    AlignedTable table(first_word + (program.size() + 1) / 2);
    uint64_t* words = table.data();

    for (int c = 0; c < chunks; ++c) {
        for (int o = 0; o < 8; ++o) {
            words[layout::register_words * static_cast<size_t>(c) + static_cast<size_t>(o)] =
                uint64_t{chunk_byte(peeling.start_constant.data(), 8 * c + o)} *
                0x0101010101010101u;
        }
    }
    for (int i = 0; i < B; ++i) {
        uint64_t* at = words + layout::register_words *
                                   (layout::first_stream(G) +
                                    layout::start_stream_registers(G) * static_cast<size_t>(i));
        auto* index = reinterpret_cast<uint8_t*>(at);
        for (int lane = 0; lane < 8; ++lane) {
            for (int m = 0; m < 8; ++m) {
                index[8 * lane + m] = static_cast<uint8_t>((7 - m) * B + i);
            }
        }
        const uint64_t* columns[8];
        for (int t = 0; t < 8; ++t) {
            columns[t] = peeling.start_rows[static_cast<size_t>(8 * i + t)].data();
        }
        for (int c = 0; c < chunks; ++c) {
            for (int o = 0; o < 8; ++o) {
                at[layout::register_words * static_cast<size_t>(1 + c) + static_cast<size_t>(o)] =
                    gfni_matrix(columns, 8 * c + o);
            }
        }
    }
    for (int r = 0; r < layout::block_registers(G); ++r) {
        auto* index = reinterpret_cast<uint8_t*>(
            words + layout::register_words * (layout::first_output(G) + static_cast<size_t>(r)));
        for (int q = 0; q < 64; ++q) {
            index[q] = write_back_source(64 * r + q, B);
        }
    }
    std::memcpy(words + first_word, program.data(), program.size() * sizeof(uint32_t));
    return table;
}

}  // namespace tembris
