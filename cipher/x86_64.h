// TEMBRIS_X86_64 is 1 where the SSE2 and AVX2 kernels are compiled, 0 elsewhere.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TEMBRIS_X86_64 1
#else
#define TEMBRIS_X86_64 0
#endif
