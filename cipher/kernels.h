// The block kernels the table-driven engines can run, and which of them this machine has.
#pragma once

#include <vector>

namespace tembris {

// portable: plain C++, every machine. sse2: x86-64 only, where SSE2 is always present.
// avx2: x86-64 processors that report AVX2 at run time. Every kernel writes the same bytes.
enum class Kernel { portable, sse2, avx2 };

// The kernels this machine runs, portable first and the fastest last.
std::vector<Kernel> available_kernels();

// The last of available_kernels(): the widest registers this machine offers. A job may
// run a narrower kernel where the wide one does not pay (encryption's, below 120 bits).
Kernel widest_kernel();

// "portable", "sse2" or "avx2".
const char* kernel_name(Kernel kernel);

}  // namespace tembris
