#include "trace/trace_scope.h"

#include "trace/trace_log.h"

namespace {

// Open scopes, the root scope included.
int g_nScopes = 0;

}  // namespace

TraceScope::TraceScope(const char* pchTextIn) : pchText(nullptr) {
    if (g_nScopes == 0) {
        TraceLog::CreateLock();
    } else {
        pchText = pchTextIn;
        TraceLog::Print(kPrintInfo, 0, "{ %s", pchText);
        TraceLog::AddIndent(3);
    }
    ++g_nScopes;
}

TraceScope::~TraceScope() {
    bool bRoot = g_nScopes == 1;
    if (bRoot) {
        TraceLog::StopOutput();
    }
    if (pchText != nullptr) {
        TraceLog::AddIndent(-3);
        TraceLog::Print(kPrintInfo, 0, "} %s", pchText);
        pchText = nullptr;
    }
    if (--g_nScopes == 0) {
        TraceLog::Close();
    }
}

void TraceAssert(const char* /*pchFile*/, int /*nLine*/, const char* /*pchExpression*/) {}
