#include "trace/trace_scope.h"

#include "trace/trace_log.h"

namespace {

constexpr int kScopeIndent = 3;

// Open scopes, the root scope included.
int g_nScopes = 0;

}  // namespace

TraceScope::TraceScope(const char* pchTextIn) {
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
