// Table-driven attack: which chains it serves and which kernel runs.
#include "cryptanalysis/fast_attack.h"

#include "cipher/group_count.h"
#include "cryptanalysis/fast_attack_sliced.h"
#include "engine/kernels/fast_attack_kernels.h"
#include "engine/kernels/kernel_target.h"

namespace tembris {

bool FastAttack::supports(const PeelingChain& chain) {
    return groups_of_block_length(chain.length()) != 0;
}

FastAttack::FastAttack(const PeelingChain& chain) : FastAttack(chain, chosen_kernel()) {}

FastAttack::FastAttack(const PeelingChain& chain, Kernel kernel)
    : tables_(build_attack_tables(chain)), kernel_(kernel) {
    if (kernel_ == Kernel::avx512) {
        // The chain's description is cheap beside the table's program; it is kept until then.
        sliced_ = std::make_shared<const SlicedTableOnDemand>(
            [peeling = sliced_attack(chain)] { return peeling; });
    }
}

void FastAttack::attack_blocks(const uint8_t* in, uint8_t* out, size_t blocks) const {
    const AttackTableView t{tables_.groups, tables_.bytes.data(), tables_.steps.data()};
    switch (kernel_) {
#if TEMBRIS_X86_64
        case Kernel::avx512:
            if (SlicedTableOnDemand::serves(blocks)) {
                attack_blocks_avx512(t, sliced_->table(), in, out, blocks);
            } else {
                attack_blocks_avx2(t, in, out, blocks);
            }
            return;
        case Kernel::avx2:
            attack_blocks_avx2(t, in, out, blocks);
            return;
        case Kernel::sse2:
            attack_blocks_sse2(t, in, out, blocks);
            return;
#endif
        default:
            attack_blocks_portable(t, in, out, blocks);
            return;
    }
}

}  // namespace tembris
