// Whether this test program runs under AddressSanitizer: its runtime reserves terabytes of
// address space, so a test that limits memory or measures it cannot do so there.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TEMBRIS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEMBRIS_UNDER_ASAN 1
#endif
#endif
