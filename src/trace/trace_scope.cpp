#include "trace/trace_scope.h"

#include "trace/trace_log.h"

#include <atomic>

namespace {

constexpr int kScopeIndent = 3;

// Open scopes, the root scope included. The exports open theirs under the
// export lock, and the count is atomic besides: no update is lost, so only the
// root scope, closing at unload, takes it to 0 and closes the trace.
std::atomic<int> g_nScopes{0};

}  // namespace

TraceScope::TraceScope(const char* pchTextIn) {
    if (g_nScopes.load() == 0) {
        TraceLog::CreateLock();
    } else {
        // Only the root scope is open: an export call begins.
        if (g_nScopes.load() == 1) {
            TraceLog::BeginCall();
            bCall = true;
        }
        pchText = pchTextIn;
        // Asked first: most scopes print nothing, and a call to Print costs more than the asking.
        if (TraceLog::WouldPrint(kPrintInfo, 0)) {
            TraceLog::Print(kPrintInfo, 0, "{ %s", pchText != nullptr ? pchText : "");
        }
        TraceLog::AddIndent(kScopeIndent);
    }
    g_nScopes.fetch_add(1);
}

TraceScope::~TraceScope() {
    if (g_nScopes.load() == 1) {
        TraceLog::StopOutput();
    }
    if (pchText != nullptr) {
        TraceLog::AddIndent(-kScopeIndent);
        if (TraceLog::WouldPrint(kPrintInfo, 0)) {
            TraceLog::Print(kPrintInfo, 0, "} %s", pchText);
        }
        pchText = nullptr;
    }
    if (bCall) {
        TraceLog::EndCall();
    }
    if (g_nScopes.fetch_sub(1) == 1) {
        TraceLog::Close();
    }
}
