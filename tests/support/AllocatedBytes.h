#pragma once
// The bytes the test program has allocated and not yet freed: the address sanitizer's count when the
// program is built with it, the C library's otherwise.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define TARVOLIN_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVOLIN_TEST_ASAN 1
#endif
#endif
#ifdef TARVOLIN_TEST_ASAN
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace testing_support {

inline double allocatedBytes() {
#ifdef TARVOLIN_TEST_ASAN
    return static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
#endif
}

} // namespace testing_support
