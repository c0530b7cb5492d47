// The plain C++ peeling kernel's body, the other kernels' reference. Decryption and the attack peel
// with the same code over tables of their own layouts: a source that includes this file
// first names, in tembris's unnamed namespace, its table layout (`namespace layout`) and its
// table view (`View`), then defines its entry over peel_run<G>. Everything here has internal
// linkage (README.md).
#pragma once

#include <cstring>
#include <utility>

#include "cipher/group_count.h"
#include "engine/kernels/block_chunks.h"
#include "engine/kernels/kernel_target.h"

namespace tembris {

namespace {

template <int G, int M, int NB>
TEMBRIS_ALWAYS_INLINE void peel_step(const View& t, uint64_t (&state)[NB][layout::state_chunks(G)],
                                     uint64_t (&block)[NB][layout::block_chunks(G)]) {
    constexpr int S = layout::state_chunks(G);
    constexpr int W = layout::block_chunks(G);
    constexpr int E = layout::entry_words(G);
    // From here on the chunk read is chunk 1; chunk 0 is never read again.
    constexpr bool past_chunk_0 = M > layout::last_step_of_chunk_0;
    for (int b = 0; b < NB; ++b) {
        if constexpr (S == 2 && M == layout::last_step_of_chunk_0 + 1) {
            std::swap(state[b][0], state[b][1]);
        }
        const auto value =
            static_cast<size_t>((state[b][0] >> layout::slot_shift(M)) & (layout::slot_values - 1));
        const uint64_t* entry = t.steps + (size_t{M} * layout::slot_values + value) * E;
        for (int c = 0; c < (past_chunk_0 ? 1 : S); ++c) {
            state[b][c] ^= entry[c];
        }
        for (int c = 0; c < W; ++c) {
            block[b][c] ^= entry[S + c];
        }
    }
}

template <int G, int NB, size_t... M>
TEMBRIS_ALWAYS_INLINE void peel_all(const View& t, uint64_t (&state)[NB][layout::state_chunks(G)],
                                    uint64_t (&block)[NB][layout::block_chunks(G)],
                                    std::index_sequence<M...>) {
    (peel_step<G, static_cast<int>(M), NB>(t, state, block), ...);
}

// NB independent blocks side by side, so that their peeling chains overlap in time.
template <int G, int NB>
TEMBRIS_ALWAYS_INLINE void peel_side_by_side(const View& t, const uint8_t* in, uint8_t* out) {
    constexpr int S = layout::state_chunks(G);
    constexpr int bytes = block_bytes_of(G);
    uint64_t state[NB][S] = {};
    uint64_t block[NB][layout::block_chunks(G)] = {};
    for (int k = 0; k < bytes; ++k) {
        for (int b = 0; b < NB; ++b) {
            const uint64_t* entry = t.bytes + ((size_t{256} * k) + in[b * bytes + k]) * S;
            for (int c = 0; c < S; ++c) {
                state[b][c] ^= entry[c];
            }
        }
    }
    peel_all<G, NB>(t, state, block, std::make_index_sequence<layout::steps(G)>{});
    for (int b = 0; b < NB; ++b) {
        chunks::store_bytes<bytes>(block[b], out + b * bytes);
    }
}

template <int G>
void peel_run(const View& t, const uint8_t* in, uint8_t* out, size_t blocks) {
    constexpr int side = 4;
    constexpr size_t stride = block_bytes_of(G);
    size_t i = 0;
    for (; i + side <= blocks; i += side) {
        peel_side_by_side<G, side>(t, in + i * stride, out + i * stride);
    }
    for (; i < blocks; ++i) {
        peel_side_by_side<G, 1>(t, in + i * stride, out + i * stride);
    }
}

// The entry of a kernel: `blocks` blocks at the tables' group count.
void peel_blocks(const View& t, const uint8_t* in, uint8_t* out, size_t blocks) {
    chunks::for_group_count(t.groups, [&]<int G>() { peel_run<G>(t, in, out, blocks); });
}

}  // namespace

}  // namespace tembris
