// Table-driven block decryption: which block lengths it serves and which kernel runs.
#include "engine/fast_decryption.h"

#include "engine/block_lengths.h"
#include "engine/fast_decryption_sliced.h"
#include "engine/kernels/fast_decryption_kernels.h"
#include "engine/kernels/kernel_target.h"

namespace tembris {

bool FastDecryptor::supports(const Crypto& C) { return has_whole_groups(C); }

FastDecryptor::FastDecryptor(const Crypto& C) : FastDecryptor(C, chosen_kernel()) {}

FastDecryptor::FastDecryptor(const Crypto& C, Kernel kernel)
    : tables_(build_decryption_tables(C)), kernel_(kernel) {
    if (kernel_ == Kernel::avx512) {
        auto keys = std::make_shared<const SlicedDecryptionKeys>(C);
        sliced_ = std::make_shared<const SlicedTableOnDemand>([keys] { return keys->describe(); });
    }
}

void FastDecryptor::decrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks) const {
    const DecryptionTableView t{tables_.groups, tables_.bytes.data(), tables_.steps.data()};
    switch (kernel_) {
#if TEMBRIS_X86_64
        case Kernel::avx512:
            if (SlicedTableOnDemand::serves(blocks)) {
                decrypt_blocks_avx512(t, sliced_->table(), in, out, blocks);
            } else {
                decrypt_blocks_avx2(t, in, out, blocks);
            }
            return;
        case Kernel::avx2:
            decrypt_blocks_avx2(t, in, out, blocks);
            return;
        case Kernel::sse2:
            decrypt_blocks_sse2(t, in, out, blocks);
            return;
#endif
        default:
            decrypt_blocks_portable(t, in, out, blocks);
            return;
    }
}

}  // namespace tembris
