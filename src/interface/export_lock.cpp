#include "interface/export_lock.h"

#include "platform/platform.h"

#include <type_traits>

namespace {

// A critical section on Windows, a recursive mutex in the host build. It is
// made by the first export that runs, whichever thread that is, and never
// deleted: no destructor is registered for it, so no static destructor that
// runs at unload, in whatever order, can take it away from a call.
struct ProcessLock {
    ProcessLock() { InitializeCriticalSection(&section); }
    CRITICAL_SECTION section;
};
static_assert(std::is_trivially_destructible_v<ProcessLock>, "the export lock must never be deleted");

CRITICAL_SECTION& TheSection() {
    static ProcessLock lock;
    return lock.section;
}

}  // namespace

ExportLock::ExportLock() {
    EnterCriticalSection(&TheSection());
}

ExportLock::~ExportLock() {
    LeaveCriticalSection(&TheSection());
}
