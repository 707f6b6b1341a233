// Marks a traced function's entry and exit; lines printed while the scope is
// open are indented three spaces further. The first scope of the process (the
// root scope, opened at load) prints nothing: it sets up the trace, and when it
// closes at unload, printing stops and the trace files are closed.
#pragma once

#include <cstddef>

class TraceScope {
public:
    // The text is borrowed: it must stay valid and unchanged until the scope closes.
    explicit TraceScope(const char* pchText);
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    const char* pchText;
};

// The message of TraceAssert, terminator included.
constexpr size_t kAssertMessageSize = 256;

// Reports a failed check in the trace and in a system-modal message box whose
// answer decides: Ignore returns, Retry breaks into the debugger and returns,
// anything else ends the process at once with exit code 3.
void TraceAssert(const char* pchFile, int nLine, const char* pchExpression);
