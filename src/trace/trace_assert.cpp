#include "trace/trace_assert.h"

#include "platform/platform.h"
#include "trace/trace_log.h"

#include <cstdio>
#include <cstdlib>

#ifndef _WIN32
#include <unistd.h>
#endif

void TraceAssert(const char* pchFile, int nLine, const char* pchExpression) {
    char szMessage[kAssertMessageSize];
    const char* pchFileShown = pchFile != nullptr ? pchFile : "";
    if (pchExpression != nullptr) {
        std::snprintf(szMessage, sizeof(szMessage), "%s (%d). Assertion Failed: %s\n", pchFileShown, nLine,
                      pchExpression);
    } else {
        std::snprintf(szMessage, sizeof(szMessage), "%s (%d). Assertion Failed.\n", pchFileShown, nLine);
    }
    szMessage[sizeof(szMessage) - 1] = '\0';
    TraceLog::Print(kPrintError, 0, "%s", szMessage);

    int nAnswer = MessageBoxA(nullptr, szMessage, "Assertion", MB_SYSTEMMODAL | MB_ICONERROR | MB_ABORTRETRYIGNORE);
    if (nAnswer == IDIGNORE) {
        return;
    }
    if (nAnswer == IDRETRY) {
        DebugBreak();
        return;
    }
    // Abort, or a box that could not be shown: end at once, without unloading
    // or destructors, keeping what the trace has written.
    TraceLog::Flush();
#ifdef _WIN32
    std::abort();
#else
    _exit(3);
#endif
}
