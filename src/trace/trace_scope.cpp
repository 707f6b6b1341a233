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
    // Most scopes open inside a call, on its thread, whose own scope keeps the
    // count above the root's: they need no locked update of it.
    if (TraceLog::OnCallThread()) {
        bInCall = true;
        Enter(pchTextIn);
        return;
    }
    if (g_nScopes.load() == 0) {
        TraceLog::CreateLock();
    } else {
        // Only the root scope is open: an export call begins.
        if (g_nScopes.load() == 1) {
            TraceLog::BeginCall();
            bCall = true;
        }
        Enter(pchTextIn);
    }
    g_nScopes.fetch_add(1);
}

TraceScope::~TraceScope() {
    if (bInCall) {
        Leave();
        return;
    }
    if (g_nScopes.load() == 1) {
        TraceLog::StopOutput();
    }
    Leave();
    if (bCall) {
        TraceLog::EndCall();
    }
    if (g_nScopes.fetch_sub(1) == 1) {
        TraceLog::Close();
    }
}

void TraceScope::Enter(const char* pchTextIn) {
    pchText = pchTextIn;
    // Asked first: most scopes print nothing, and a call to Print costs more than the asking.
    if (TraceLog::WouldPrint(kPrintInfo, 0)) {
        TraceLog::Print(kPrintInfo, 0, "{ %s", pchText != nullptr ? pchText : "");
    }
    TraceLog::AddIndent(kScopeIndent);
}

void TraceScope::Leave() {
    if (pchText != nullptr) {
        TraceLog::AddIndent(-kScopeIndent);
        if (TraceLog::WouldPrint(kPrintInfo, 0)) {
            TraceLog::Print(kPrintInfo, 0, "} %s", pchText);
        }
        pchText = nullptr;
    }
}
