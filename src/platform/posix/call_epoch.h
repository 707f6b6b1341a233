// Host build: which call of the library the calling thread is in (see
// platform/call_snapshot.h), for what is looked at once per call.
#pragma once

namespace host_file {

// The epoch of the calling thread's open snapshot, or 0 when none is open.
unsigned long long CurrentEpoch();

}  // namespace host_file
