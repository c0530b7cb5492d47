// What the block kernels are compiled for: TEMBRIS_X86_64 is 1 where the SSE2 and AVX2
// kernels exist, 0 elsewhere. TEMBRIS_ALWAYS_INLINE keeps a kernel's steps in one body,
// so that its blocks in flight stay in registers.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TEMBRIS_X86_64 1
#else
#define TEMBRIS_X86_64 0
#endif

#if defined(__GNUC__) || defined(__clang__)
#define TEMBRIS_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define TEMBRIS_ALWAYS_INLINE inline
#endif
