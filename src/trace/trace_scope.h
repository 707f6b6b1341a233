// Marks a traced function's entry and exit; lines printed while the scope is
// open are indented three spaces further. The first scope of the process (the
// root scope, opened at load) prints nothing: it sets up the trace, and when it
// closes at unload, printing stops and the trace files are closed.
#pragma once

class TraceScope {
public:
    // The text is borrowed: it must stay valid and unchanged until the scope closes.
    explicit TraceScope(const char* pchText);
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    // The entry line and the indentation, and their undoing.
    void Enter(const char* pchTextIn);
    void Leave();

    const char* pchText{nullptr};
    // This scope is the export call's own: the first inside the root scope.
    bool bCall{false};
    // Opened inside the export call on the call's thread: that call's own
    // scope already keeps the count above the root's, so this one leaves it be.
    bool bInCall{false};
};
