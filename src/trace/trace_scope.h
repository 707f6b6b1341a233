// Marks a traced function's entry and exit; lines printed while the scope is
// open are indented three spaces further. The first scope of the process (the
// root scope, opened at load) prints nothing: it sets up the trace, and when it
// closes at unload, printing stops and the trace files are closed.
#pragma once

#include "trace/trace_log.h"

class TraceScope {
public:
    // The text is borrowed: it must stay valid and unchanged until the scope closes.
    explicit TraceScope(const char* pchTextIn) {
        // Most scopes open inside a call, on its thread, whose own scope keeps
        // the count above the root's: they need no locked update of it.
        if (TraceLog::OnCallThread()) {
            bInCall = true;
            Enter(pchTextIn);
        } else {
            OpenOutsideCall(pchTextIn);
        }
    }
    ~TraceScope() {
        if (bInCall) {
            Leave();
        } else {
            CloseOutsideCall();
        }
    }
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    static constexpr int kScopeIndent = 3;

    // The root scope, an export call's own scope, or one on another thread.
    void OpenOutsideCall(const char* pchTextIn);
    void CloseOutsideCall();

    // The entry line and the indentation, and their undoing. Asked first:
    // most scopes print nothing, and a call to Print costs more than the asking.
    void Enter(const char* pchTextIn) {
        pchText = pchTextIn;
        if (TraceLog::WouldPrint(kPrintInfo, 0)) {
            TraceLog::Print(kPrintInfo, 0, "{ %s", pchText != nullptr ? pchText : "");
        }
        TraceLog::AddIndent(kScopeIndent);
    }
    void Leave() {
        if (pchText != nullptr) {
            TraceLog::AddIndent(-kScopeIndent);
            if (TraceLog::WouldPrint(kPrintInfo, 0)) {
                TraceLog::Print(kPrintInfo, 0, "} %s", pchText);
            }
            pchText = nullptr;
        }
    }

    const char* pchText{nullptr};
    // This scope is the export call's own: the first inside the root scope.
    bool bCall{false};
    // Opened inside the export call on the call's thread.
    bool bInCall{false};
};
