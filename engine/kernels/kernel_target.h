// What the block kernels are compiled for: TEMBRIS_X86_64 is 1 where the SSE2 and AVX2
// kernels exist, 0 elsewhere. TEMBRIS_ALWAYS_INLINE keeps a kernel's steps in one body,
// so that its blocks in flight stay in registers.
#pragma once

#include <cassert>
#include <cstdlib>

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

// The end of a kernel's switch over the group counts: a view of any other count is its
// caller's fault (the engines make views of 1 to 5 groups only), and running another
// count's code over its tables would read past them. A macro, since a source compiled for
// wider instructions may share no inline function (README.md): assert's text in a debug
// build, then abort() in every build.
#define TEMBRIS_NO_OTHER_GROUP_COUNT()                            \
    do {                                                          \
        assert(!"a kernel's view holds a group count of 1 to 5"); \
        std::abort();                                             \
    } while (false)
