#include "trace/trace_scope.h"

#include "platform/platform.h"
#include "trace/trace_log.h"

#include <cstdio>
#include <cstdlib>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

constexpr int kScopeIndent = 3;

// Open scopes, the root scope included.
int g_nScopes = 0;

}  // namespace

TraceScope::TraceScope(const char* pchTextIn) : pchText(nullptr) {
    if (g_nScopes == 0) {
        TraceLog::CreateLock();
    } else {
        pchText = pchTextIn;
        TraceLog::Print(kPrintInfo, 0, "{ %s", pchText != nullptr ? pchText : "");
        TraceLog::AddIndent(kScopeIndent);
    }
    ++g_nScopes;
}

TraceScope::~TraceScope() {
    if (g_nScopes == 1) {
        TraceLog::StopOutput();
    }
    if (pchText != nullptr) {
        TraceLog::AddIndent(-kScopeIndent);
        TraceLog::Print(kPrintInfo, 0, "} %s", pchText);
        pchText = nullptr;
    }
    if (--g_nScopes == 0) {
        TraceLog::Close();
    }
}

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
