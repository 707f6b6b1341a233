// One look at each file per call of the library. While a snapshot is open on
// a thread, the host build looks at each INI file and registry store once and
// serves that version to every later read of the same call; the library's
// own writes still update it. Outside any snapshot, each platform call is one
// of its own.
//
// An export call opens one (ExportCall), and so does a program that runs the
// library's code without the exports (the suite checker). Snapshots nest: the
// outermost one begins the look and owns what the call remembers; an inner
// one only joins it.
//
// On Windows the system's calls read the files themselves, so this is empty.
#pragma once

#include "platform/fast_paths.h"

#ifndef _WIN32
#include <memory>
#endif

namespace platform {

#ifdef _WIN32

class CallSnapshot {
public:
    CallSnapshot() {}
    CallSnapshot(const CallSnapshot&) = delete;
    CallSnapshot& operator=(const CallSnapshot&) = delete;
};

#else

#if KAVORI_FAST_PATHS
// The versions of files that one owner (a file cache) last served the call,
// each held for the rest of the call with the owner's state then, so that the
// owner can serve the same file again without its lock while its state is
// unchanged.
class CallMemo {
public:
    static constexpr unsigned kSlots = 2;

    struct Slot {
        unsigned long long nState = 0;
        std::shared_ptr<const void> pHeld;
    };

    const Slot* begin() const { return aSlots; }
    const Slot* end() const { return aSlots + nUsed; }

    // A slot of another state can no longer serve and is replaced first, else
    // the one kept longest ago.
    void Keep(unsigned long long nState, std::shared_ptr<const void> pHeld) {
        unsigned nAt = nUsed < kSlots ? nUsed : nNext;
        for (unsigned n = 0; n < nUsed; ++n) {
            if (aSlots[n].nState != nState) {
                nAt = n;
                break;
            }
        }
        aSlots[nAt].nState = nState;
        aSlots[nAt].pHeld = std::move(pHeld);
        nUsed = nAt == nUsed ? nUsed + 1 : nUsed;
        nNext = (nAt + 1) % kSlots;
    }

    void Clear() {
        for (Slot& slot : aSlots) {
            slot = Slot();
        }
        nUsed = 0;
        nNext = 0;
    }

private:
    Slot aSlots[kSlots];
    unsigned nUsed = 0;
    unsigned nNext = 0;  // the one to replace next when all serve
};
#endif

class CallSnapshot {
public:
    CallSnapshot();
    ~CallSnapshot();
    CallSnapshot(const CallSnapshot&) = delete;
    CallSnapshot& operator=(const CallSnapshot&) = delete;

    // The outermost snapshot open on the calling thread, or none.
    static CallSnapshot* Open();

    // Never 0, and never the same for two outermost snapshots of the process.
    unsigned long long Epoch() const { return nEpoch; }

#if KAVORI_FAST_PATHS
    // The memo of pOwner, taken at its first use in the call; none when the
    // call has given every memo to another owner already (the INI files and
    // the registry have one each).
    CallMemo* MemoOf(const void* pOwner) {
        for (unsigned n = 0; n < kOwners; ++n) {
            if (apOwners[n] == pOwner || apOwners[n] == nullptr) {
                apOwners[n] = pOwner;
                return &aMemos[n];
            }
        }
        return nullptr;
    }
#endif

private:
    // 0 for an inner snapshot, which owns nothing.
    unsigned long long nEpoch = 0;
#if KAVORI_FAST_PATHS
    static constexpr unsigned kOwners = 2;
    const void* apOwners[kOwners] = {};
    CallMemo aMemos[kOwners];
#endif
};

#endif

}  // namespace platform
