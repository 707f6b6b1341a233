// Host build: the epochs behind platform::CallSnapshot.
//
// The depth and the current epoch belong to the thread, so that two threads'
// calls never share or end each other's snapshot; the numbers come from one
// process-wide counter, so that no two calls ever have the same one.
#include "platform/call_snapshot.h"
#include "platform/posix/call_epoch.h"

#include <atomic>

namespace {

std::atomic<unsigned long long> g_nLastEpoch{0};

// Plain values: a thread-local with a destructor would keep the library from
// unloading. In the static block: the general model's lookup would cost as
// much as the rest of a trace line's test.
__attribute__((tls_model("initial-exec"))) thread_local unsigned long long t_nEpoch = 0;

const unsigned kMaxEpochEndCalls = 2;
__attribute__((tls_model("initial-exec"))) thread_local void (*t_apfnAtEnd[kMaxEpochEndCalls])() = {};
__attribute__((tls_model("initial-exec"))) thread_local unsigned t_nAtEnd = 0;

}  // namespace

namespace platform::snapshot_detail {

__thread unsigned t_nDepth __attribute__((tls_model("initial-exec"))) = 0;

void BeginEpoch() {
    t_nEpoch = g_nLastEpoch.fetch_add(1, std::memory_order_relaxed) + 1;
}

void EndEpoch() {
    t_nEpoch = 0;
    // A release may end in a destructor that looks at the epoch: it is closed by now.
    while (t_nAtEnd > 0) {
        void (*pfnRelease)() = t_apfnAtEnd[--t_nAtEnd];
        pfnRelease();
    }
}

}  // namespace platform::snapshot_detail

namespace host_file {

unsigned long long CurrentEpoch() {
    return t_nEpoch;
}

bool CallAtEpochEnd(void (*pfnRelease)()) {
    if (t_nEpoch == 0) {
        return false;
    }
    for (unsigned n = 0; n < t_nAtEnd; ++n) {
        if (t_apfnAtEnd[n] == pfnRelease) {
            return true;
        }
    }
    if (t_nAtEnd == kMaxEpochEndCalls) {
        return false;
    }
    t_apfnAtEnd[t_nAtEnd++] = pfnRelease;
    return true;
}

}  // namespace host_file
