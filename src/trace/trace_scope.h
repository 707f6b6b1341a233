// Marks a traced function's entry and exit; lines printed while the scope is
// open are indented three spaces further.
#pragma once

class TraceScope {
public:
    // The text is borrowed: it must stay valid and unchanged until the scope closes.
    explicit TraceScope(const char* pchText);
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    const char* pchText;
};

// Reports a failed check in the trace and in a system-modal message box.
void TraceAssert(const char* pchFile, int nLine, const char* pchExpression);
