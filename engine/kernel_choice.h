// The block kernels the table-driven engines can run, which of them this machine has, and
// which one runs: the processor's fastest, or the one TEMBRIS_KERNEL names.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tembris {

// portable: plain C++, every machine. sse2: x86-64 only, where SSE2 is always present.
// avx2: x86-64 processors that report AVX2 at run time, with the operating system saving
// the 256-bit registers. avx512: processors that report AVX-512 F, BW, VL and VBMI and
// GFNI, with the operating system saving the 512-bit registers and the mask registers.
// Every kernel writes the same bytes.
enum class Kernel { portable, sse2, avx2, avx512 };

// The kernels this machine runs, portable first and the fastest last.
std::vector<Kernel> available_kernels();

// The kernel the engines run when none is asked for: the one TEMBRIS_KERNEL names when it
// names one this machine runs, the last of available_kernels() (the widest registers this
// machine offers) otherwise. Read once, on the first call. A
// job may still run a narrower kernel where the wide one does not pay (encryption's AVX2
// kernel, below 120 bits).
Kernel chosen_kernel();

// "portable", "sse2", "avx2" or "avx512".
const char* kernel_name(Kernel kernel);

// What is wrong with `value` as TEMBRIS_KERNEL on a machine that runs `available`, as the
// text after the program's name: not a kernel's name, or a kernel this machine lacks.
// Nothing for a null or empty value (the processor decides) or one of `available`.
std::optional<std::string> kernel_setting_refusal(const char* value,
                                                  const std::vector<Kernel>& available);

// The same for this process's TEMBRIS_KERNEL on this machine. The programs ask before
// anything else and end with status 2 on a refusal.
std::optional<std::string> kernel_setting_refusal();

}  // namespace tembris
