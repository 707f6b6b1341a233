// Host build: which call of the library the calling thread is in (see
// platform/call_snapshot.h), for what is looked at once per call.
#pragma once

namespace host_file {

// The calling thread's open snapshot, or 0 when none is open.
unsigned long long CurrentEpoch();

// Has pfnRelease run when the calling thread's open snapshot closes, for
// what the thread keeps for the rest of the call only. Registering the same
// function again is harmless; false when the thread has no room for another
// (then keep nothing). Only while a snapshot is open.
bool CallAtEpochEnd(void (*pfnRelease)());

}  // namespace host_file
