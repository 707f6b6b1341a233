// Collects what the running process passes to the debugger output while the
// object lives, the same way in both builds: on Windows OutputDebugStringA
// raises a debug-print exception that a vectored handler sees first; on the
// host the output goes to the file named by KAVORI_DEBUG_OUTPUT.
#pragma once

#include "test_files.h"

#include <string>
#include <vector>

class DebugOutputCapture {
public:
    DebugOutputCapture();
    ~DebugOutputCapture();
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    // Everything captured so far.
    std::string Text() const;
    // The captured text cut after each line end (the line ends are kept).
    std::vector<std::string> Lines() const;

private:
#ifdef _WIN32
    void* hHandler = nullptr;
#else
    TempDir dir;
    ScopedEnvironment outputVariable;
#endif
};
