#include "trace/trace_scope.h"

#include "trace/trace_log.h"

#include <atomic>

namespace {

// Open scopes, the root scope included. The exports open theirs under the
// export lock, and the count is atomic besides: no update is lost, so only the
// root scope, closing at unload, takes it to 0 and closes the trace.
std::atomic<int> g_nScopes{0};

}  // namespace

void TraceScope::OpenOutsideCall(const char* pchTextIn) {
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

void TraceScope::CloseOutsideCall() {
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
