#pragma once
// The number of the host error that a call raises, for tests of what a host sees.

#include "platform/host/Errors.h"

#include <functional>

namespace testing_support {

// The number of the HostError that `f` raises; 0 when it raises none.
inline int hostErrorNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const host::HostError& e) {
        return e.number();
    }
    return 0;
}

} // namespace testing_support
