// One look at each file per call of the library. While a snapshot is open on
// a thread, the host build looks at each INI file and registry store once and
// serves that version to every later read of the same call; the library's
// own writes still update it. Snapshots nest: only the outermost one begins a
// new look. Outside any snapshot, each platform call is one of its own.
//
// On Windows the system's calls read the files themselves, so this is empty.
#pragma once

namespace platform {

#ifndef _WIN32
namespace snapshot_detail {
// The snapshots open on the calling thread. Plain data in the static block,
// declared so that no use asks for an initialisation first: every traced
// function opens one, and the inner ones only count.
extern __thread unsigned t_nDepth __attribute__((tls_model("initial-exec")));
void BeginEpoch();
void EndEpoch();
}  // namespace snapshot_detail
#endif

class CallSnapshot {
public:
#ifdef _WIN32
    CallSnapshot() {}
#else
    CallSnapshot() {
        if (snapshot_detail::t_nDepth++ == 0) {
            snapshot_detail::BeginEpoch();
        }
    }
    ~CallSnapshot() {
        if (--snapshot_detail::t_nDepth == 0) {
            snapshot_detail::EndEpoch();
        }
    }
#endif
    CallSnapshot(const CallSnapshot&) = delete;
    CallSnapshot& operator=(const CallSnapshot&) = delete;
};

}  // namespace platform
