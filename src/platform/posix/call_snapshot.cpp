// Host build: the snapshots of platform::CallSnapshot.
//
// The open snapshot belongs to the thread, so that two threads' calls never
// share or end each other's; the epochs come from one process-wide counter,
// so that no two calls ever have the same one.
#include "platform/call_snapshot.h"
#include "platform/posix/call_epoch.h"

#include <atomic>

namespace {

std::atomic<unsigned long long> g_nLastEpoch{0};

// A plain pointer: a thread-local with a destructor would keep the library
// from unloading. What the call remembers lives in the snapshot itself.
thread_local platform::CallSnapshot* t_pOpen = nullptr;

}  // namespace

namespace platform {

CallSnapshot::CallSnapshot() {
    if (t_pOpen == nullptr) {
        nEpoch = g_nLastEpoch.fetch_add(1, std::memory_order_relaxed) + 1;
        t_pOpen = this;
    }
}

CallSnapshot::~CallSnapshot() {
    if (t_pOpen == this) {
        t_pOpen = nullptr;
#if KAVORI_FAST_PATHS
        // Closed first: what a release destroys may look for the open snapshot.
        for (CallMemo& memo : aMemos) {
            memo.Clear();
        }
#endif
    }
}

CallSnapshot* CallSnapshot::Open() {
    return t_pOpen;
}

}  // namespace platform

namespace host_file {

unsigned long long CurrentEpoch() {
    platform::CallSnapshot* pOpen = platform::CallSnapshot::Open();
    return pOpen != nullptr ? pOpen->Epoch() : 0;
}

}  // namespace host_file
