// The assertion routine offered to the library's code.
#pragma once

#include <cstddef>

// The message of TraceAssert, terminator included.
constexpr size_t kAssertMessageSize = 256;

// Reports a failed check in the trace and in a system-modal message box whose
// answer decides: Ignore returns, Retry breaks into the debugger and returns,
// anything else ends the process at once with exit code 3.
void TraceAssert(const char* pchFile, int nLine, const char* pchExpression);
