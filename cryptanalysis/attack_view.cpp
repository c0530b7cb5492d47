// The staircase view and the step-by-step recovery in the attack's coordinates.
#include "cryptanalysis/attack_view.h"

#include <algorithm>
#include <utility>

namespace tembris {

std::unique_ptr<BitMatrix> attack_view(const PeelingChain& chain) {
    const int16_t W = chain.row_width();
    auto view =
        std::make_unique<BitMatrix>(static_cast<int16_t>(3 * chain.groups()), chain.length());
    for (int16_t s = 0; s < chain.groups(); ++s) {
        for (int16_t o = 1; o < 4; ++o) {
            chain.coordinates_of(chain.difference(chain.peeled_group(s), o),
                                 view->bm + (3 * s + o - 1) * W);
        }
    }
    return view;
}

AttackTrace trace_attack(const PeelingChain& chain, const BitMatrix& encrypted_text) {
    const int16_t L = chain.length();
    const int16_t W = chain.row_width();
    AttackTrace trace;
    std::vector<BitMatrixType> r(encrypted_text.bm, encrypted_text.bm + W);
    xor_words(r.data(), chain.base(), W);
    chain.clear_padding(r.data());
    trace.coordinates = std::make_unique<BitMatrix>(1, L);
    chain.coordinates_of(r.data(), trace.coordinates->bm);
    BitMatrix y(1, L);
    std::copy(trace.coordinates->bm, trace.coordinates->bm + W, y.bm);
    trace.recovered = std::make_unique<BitMatrix>(1, L);
    std::vector<BitMatrixType> d(static_cast<size_t>(W));
    for (int16_t s = 0; s < chain.groups(); ++s) {
        AttackStep step;
        step.step = s;
        step.group = chain.peeled_group(s);
        step.bits[0] = y.test_bit_set(0, static_cast<int16_t>(2 * s));
        step.bits[1] = y.test_bit_set(0, static_cast<int16_t>(2 * s + 1));
        step.offset = static_cast<int16_t>(step.bits[0] + 2 * step.bits[1]);
        step.before = std::make_unique<BitMatrix>(1, L);
        std::copy(y.bm, y.bm + W, step.before->bm);
        chain.coordinates_of(chain.difference(step.group, step.offset), d.data());
        xor_words(y.bm, d.data(), W);
        if (step.bits[0] != 0) {
            trace.recovered->set_matrix_bit(0, static_cast<int16_t>(2 * step.group));
        }
        if (step.bits[1] != 0) {
            trace.recovered->set_matrix_bit(0, static_cast<int16_t>(2 * step.group + 1));
        }
        trace.steps.push_back(std::move(step));
    }
    return trace;
}

}  // namespace tembris
