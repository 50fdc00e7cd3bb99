#pragma once
// Ending the program at once (a login window's cancel button, the last failed login, the main
// window's unload). Tests catch the end instead (ScopedProgramEnd).

#include <functional>

namespace forms {

// Hides every window and leaves every running event loop, so that the program returns from its
// main loop with `exitCode`; called before the main loop runs, the loop ends as soon as it starts.
// The caller returns from its handler right after the call.
void endProgram(int exitCode = 0);

// While it lives, endProgram only calls `handler` with the exit code.
class ScopedProgramEnd {
public:
    explicit ScopedProgramEnd(std::function<void(int)> handler);
    ~ScopedProgramEnd();
    ScopedProgramEnd(const ScopedProgramEnd&) = delete;
    ScopedProgramEnd& operator=(const ScopedProgramEnd&) = delete;

private:
    std::function<void(int)> previous_;
};

} // namespace forms
