// The frame an export opens as its first statement: the process-wide lock
// first, then the trace scope inside it, so that the scope count and the
// trace lines of one call never mix with another thread's. The call's
// snapshot opens in between: the whole call, its trace included, sees one
// version of each file.
//
//     ExportCall call("KAVORI_SetPhase", dwPhase, pdwCount);
//
// The arguments are formatted only once the lock is held. An export without a
// trace scope takes the lock alone: ExportLock lock;
#pragma once

#include "interface/export_lock.h"
#include "platform/call_snapshot.h"
#include "trace/traced_call.h"

#include <type_traits>

template <typename... Args>
class ExportCall {
public:
    explicit ExportCall(const char* pchFunction, const Args&... args) : call(pchFunction, args...) {}
    ExportCall(const ExportCall&) = delete;
    ExportCall& operator=(const ExportCall&) = delete;

private:
    // Declared before the scope: taken before it opens, left after it closes.
    ExportLock lock;
    platform::CallSnapshot snapshot;
    TracedCall<Args...> call;
};

template <typename... Args>
ExportCall(const char*, const Args&...) -> ExportCall<std::decay_t<Args>...>;
