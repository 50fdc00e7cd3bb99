#pragma once
// The benchmarks' measures of the process's memory, from /proc/self/status.

#include <fstream>
#include <malloc.h>
#include <string>

namespace bench_support {

// A figure of the process's memory ("VmHWM:", the peak; "VmRSS:", the resident memory now), in
// megabytes.
inline double statusMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string name(field);
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(name, 0) == 0)
            return std::stod(line.substr(name.size())) / 1024.0;
    }
    return 0;
}

// Memory freed before goes back to the system first, so that it is not counted again, and the peak
// starts again from what is resident now.
inline void resetPeak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace bench_support
