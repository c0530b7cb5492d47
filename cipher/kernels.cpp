// Which block kernels this machine runs.
#include "cipher/kernels.h"

#include "cipher/kernel_target.h"

namespace tembris {

std::vector<Kernel> available_kernels() {
    std::vector<Kernel> kernels{Kernel::portable};
#if TEMBRIS_X86_64
    kernels.push_back(Kernel::sse2);
    if (__builtin_cpu_supports("avx2")) {
        kernels.push_back(Kernel::avx2);
    }
#endif
    return kernels;
}

Kernel widest_kernel() { return available_kernels().back(); }

const char* kernel_name(Kernel kernel) {
    switch (kernel) {
        case Kernel::sse2:
            return "sse2";
        case Kernel::avx2:
            return "avx2";
        default:
            return "portable";
    }
}

}  // namespace tembris
