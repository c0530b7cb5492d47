// Which block kernels this machine runs, and which one TEMBRIS_KERNEL asks for.
#include "engine/kernel_choice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/kernels/kernel_target.h"
#include "platform/shown_name.h"

#if TEMBRIS_X86_64
#include <cpuid.h>
#endif

namespace tembris {

namespace {

constexpr Kernel every_kernel[] = {Kernel::portable, Kernel::sse2, Kernel::avx2, Kernel::avx512};

#if TEMBRIS_X86_64

// The register state the operating system saves on a switch (XCR0), or 0 where it does
// not let programs ask (no OSXSAVE): then no AVX register may be used at all.
unsigned long long saved_register_state() {
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0) {
        return 0;
    }
    unsigned low = 0;
    unsigned high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (static_cast<unsigned long long>(high) << 32) | low;
}

// XCR0: SSE and AVX state (bits 1, 2); the mask registers and both halves of the 512-bit
// registers (bits 5, 6, 7).
constexpr unsigned long long ymm_state = 0x6;
constexpr unsigned long long zmm_state = 0xE6;

bool has_avx512_kernel_features() {
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) {
        return false;
    }
    const bool f_bw_vl =
        (b & bit_AVX512F) != 0 && (b & bit_AVX512BW) != 0 && (b & bit_AVX512VL) != 0;
    const bool vbmi_gfni = (c & bit_AVX512VBMI) != 0 && (c & bit_GFNI) != 0;
    return f_bw_vl && vbmi_gfni;
}

#endif

}  // namespace

std::vector<Kernel> available_kernels() {
    std::vector<Kernel> kernels{Kernel::portable};
#if TEMBRIS_X86_64
    kernels.push_back(Kernel::sse2);
    const unsigned long long saved = saved_register_state();
    if ((saved & ymm_state) == ymm_state && __builtin_cpu_supports("avx2")) {
        kernels.push_back(Kernel::avx2);
        if ((saved & zmm_state) == zmm_state && has_avx512_kernel_features()) {
            kernels.push_back(Kernel::avx512);
        }
    }
#endif
    return kernels;
}

const char* kernel_name(Kernel kernel) {
    switch (kernel) {
        case Kernel::sse2:
            return "sse2";
        case Kernel::avx2:
            return "avx2";
        case Kernel::avx512:
            return "avx512";
        default:
            return "portable";
    }
}

std::optional<std::string> kernel_setting_refusal(const char* value,
                                                  const std::vector<Kernel>& available) {
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    const std::string setting = "TEMBRIS_KERNEL=" + shown_name(value);
    for (const Kernel kernel : every_kernel) {
        if (std::strcmp(value, kernel_name(kernel)) == 0) {
            if (std::find(available.begin(), available.end(), kernel) == available.end()) {
                return setting + ": this processor does not have it";
            }
            return std::nullopt;
        }
    }
    return setting + " is not a kernel (portable, sse2, avx2, avx512)";
}

std::optional<std::string> kernel_setting_refusal() {
    return kernel_setting_refusal(std::getenv("TEMBRIS_KERNEL"), available_kernels());
}

Kernel chosen_kernel() {
    static const Kernel chosen = [] {
        const std::vector<Kernel> available = available_kernels();
        const char* value = std::getenv("TEMBRIS_KERNEL");
        if (value != nullptr && !kernel_setting_refusal(value, available)) {
            for (const Kernel kernel : available) {
                if (std::strcmp(value, kernel_name(kernel)) == 0) {
                    return kernel;
                }
            }
        }
        return available.back();
    }();
    return chosen;
}

}  // namespace tembris
