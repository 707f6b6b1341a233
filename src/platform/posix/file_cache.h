// Host build: a few files kept parsed between calls, so that a run of reads
// reads and parses each file once instead of once per call.
//
// Each call of the library looks at the file once (platform::CallSnapshot),
// and each platform call outside one does, so another process's change is seen
// by the next call: an entry is served only while the file has the identity
// the entry was read with, and only when that version was already settled
// then (see kSettleNs). A younger version is read again at every look, and
// parsed again only when its bytes changed. Within one call, a reader gets the
// version that the call looked at first, or the one that it wrote since.
//
// The call remembers the versions its last few reads were served (its
// snapshot's memo), and serves the next read of the same name from there
// without the lock while the cache is as it was: any change of an entry under
// the lock counts as a new state of the cache.
#pragma once

#include "platform/call_snapshot.h"
#include "platform/fast_paths.h"
#include "platform/posix/host_file.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host_file {

// Text is what a file's bytes parse into; the callers give the parse.
template <typename Text>
class FileCache {
public:
    // Who holds the file's lock while it is read.
    enum class Locking {
        TakeReaderLock,
        WriterLockHeld,
    };

    // The text of the current version of the file that strName names. A
    // missing file has the text of no bytes; a file that cannot be read gives
    // Failed and no text. A writer, who holds the lock, always looks.
    template <typename Parse>
    ReadStatus Load(std::string_view strName, Locking locking, Parse fnParse, std::shared_ptr<const Text>& pText) {
        pText.reset();
        unsigned long long nEpoch = EpochNow();
        if (nEpoch != 0 && locking == Locking::TakeReaderLock) {
            std::lock_guard<std::mutex> guard(mutex);
            const Entry* pEntry = FindSeen(strName, nEpoch);
            if (pEntry != nullptr) {
                pText = pEntry->pText;
                return ReadStatus::Read;
            }
        }
        return LoadLooking(strName, locking, fnParse, pText);
    }

    // Hands fnUse the text that Load gives (none when Failed) and returns
    // Load's status. A version this call looked at already is used in place,
    // under the cache's lock, without a copy: fnUse must be short and must
    // not come back into the cache.
    template <typename Parse, typename Use>
    ReadStatus Read(std::string_view strName, Parse fnParse, Use fnUse) {
        if (platform::CallSnapshot* pCall = platform::CallSnapshot::Open()) {
            if (const Text* pRemembered = RememberedIn(*pCall, strName)) {
                fnUse(*pRemembered);
                return ReadStatus::Read;
            }
            std::lock_guard<std::mutex> guard(mutex);
            const Entry* pEntry = FindSeen(strName, pCall->Epoch());
            if (pEntry != nullptr) {
                Remember(*pCall, pEntry->pSeen);
                fnUse(*pEntry->pText);
                return ReadStatus::Read;
            }
        }
        std::shared_ptr<const Text> pText;
        ReadStatus status = LoadLooking(strName, Locking::TakeReaderLock, fnParse, pText);
        if (pText) {
            fnUse(*pText);
        }
        return status;
    }

    // What a write left in the file: its identity and bytes, and their text.
    void Store(const std::string& strPath, const FileIdentity& identity, std::string&& strBytes,
               std::shared_ptr<const Text> pText) {
        Keep(strPath, strPath, identity, std::move(strBytes), std::move(pText));
    }

    void Forget(const std::string& strPath) {
        std::lock_guard<std::mutex> guard(mutex);
        for (size_t n = 0; n < aEntries.size(); ++n) {
            if (aEntries[n].strPath == strPath) {
                Changed();
                aEntries.erase(aEntries.begin() + static_cast<std::ptrdiff_t>(n));
                return;
            }
        }
    }

    // The text Read would give now, from what the calling thread's call
    // remembers, under the very name a look was made under; null when it
    // cannot tell. It stays until the call's next read through a cache.
    const Text* Remembered(std::string_view strName) const {
        platform::CallSnapshot* pCall = platform::CallSnapshot::Open();
        return pCall != nullptr ? RememberedIn(*pCall, strName) : nullptr;
    }

private:
    // A suite has a handful of files; more than this and the least used goes.
    static constexpr size_t kMaxEntries = 8;

    // A version as one epoch's look under a name found it; never changed, so
    // that a thread can hold it without the lock.
    struct Seen {
        Seen(std::string_view strNameIn, std::shared_ptr<const Text> pTextIn)
            : strName(strNameIn), pText(std::move(pTextIn)) {}
        std::string strName;
        std::shared_ptr<const Text> pText;
    };

    struct Entry {
        std::string strPath;
        // The name the current epoch's look was made under, and its text.
        std::shared_ptr<const Seen> pSeen;
        unsigned long long nSeenEpoch = 0;
        bool bPresent = false;  // false: the file was missing
        FileIdentity identity;
        bool bSettled = false;
        std::string strBytes;
        // Shared, so that a caller keeps its text while another thread replaces the entry.
        std::shared_ptr<const Text> pText;
        unsigned long long nLastUse = 0;
    };

    // The entry this epoch looked at under strName, marked as used; called with the lock held.
    Entry* FindSeen(std::string_view strName, unsigned long long nEpoch) {
        for (Entry& entry : aEntries) {
            if (entry.nSeenEpoch == nEpoch && entry.pSeen->strName == strName) {
                entry.nLastUse = ++nUses;
                return &entry;
            }
        }
        return nullptr;
    }

    // Load after the epoch's own look missed: looks at the file.
    template <typename Parse>
    ReadStatus LoadLooking(std::string_view strName, Locking locking, Parse fnParse,
                           std::shared_ptr<const Text>& pText) {
        unsigned long long nEpoch = EpochNow();
        ResolvedFile file = ResolveFile(std::string(strName));
        if (file.identity) {
            std::lock_guard<std::mutex> guard(mutex);
            Entry* pEntry = Find(file.strPath);
            if (pEntry != nullptr && pEntry->bPresent && pEntry->bSettled && pEntry->identity == *file.identity) {
                if (pEntry->pSeen->strName != strName) {
                    pEntry->pSeen = std::make_shared<const Seen>(strName, pEntry->pText);
                }
                Changed();
                pEntry->nLastUse = ++nUses;
                pEntry->nSeenEpoch = nEpoch;
                pText = pEntry->pText;
                return ReadStatus::Read;
            }
        }
        std::string strBytes;
        FileIdentity identity;
        ReadStatus status;
        {
            std::optional<FileLock> lock;
            if (locking == Locking::TakeReaderLock) {
                lock.emplace(file.strPath, LockKind::Reader);
            }
            status = ReadWholeFile(file.strPath, strBytes, &identity);
        }
        if (status == ReadStatus::Failed) {
            Forget(file.strPath);
            return status;
        }
        if (status == ReadStatus::Missing) {
            pText = fnParse(std::string());
            Keep(file.strPath, strName, std::nullopt, std::string(), pText);
            return status;
        }
        {
            std::lock_guard<std::mutex> guard(mutex);
            Entry* pEntry = Find(file.strPath);
            if (pEntry != nullptr && pEntry->strBytes == strBytes) {
                pText = pEntry->pText;
            }
        }
        if (!pText) {
            pText = fnParse(strBytes);
        }
        Keep(file.strPath, strName, identity, std::move(strBytes), pText);
        return ReadStatus::Read;
    }

    // Records a version as looked at in this epoch under strName (none: missing).
    void Keep(const std::string& strPath, std::string_view strName, const std::optional<FileIdentity>& identity,
              std::string&& strBytes, std::shared_ptr<const Text> pText) {
        bool bSettled = identity && IsSettled(*identity, NowNs());
        unsigned long long nEpoch = EpochNow();
        auto pSeen = std::make_shared<const Seen>(strName, pText);
        std::lock_guard<std::mutex> guard(mutex);
        Changed();
        Entry* pEntry = Find(strPath);
        if (pEntry == nullptr) {
            pEntry = Place();
            pEntry->strPath = strPath;
        }
        pEntry->pSeen = std::move(pSeen);
        pEntry->nSeenEpoch = nEpoch;
        pEntry->bPresent = identity.has_value();
        pEntry->identity = identity.value_or(FileIdentity());
        pEntry->bSettled = bSettled;
        pEntry->strBytes = std::move(strBytes);
        pEntry->pText = std::move(pText);
        pEntry->nLastUse = ++nUses;
    }

    Entry* Find(const std::string& strPath) {
        for (Entry& entry : aEntries) {
            if (entry.strPath == strPath) {
                return &entry;
            }
        }
        return nullptr;
    }

    Entry* Place() {
        if (aEntries.size() < kMaxEntries) {
            aEntries.emplace_back();
            return &aEntries.back();
        }
        Entry* pOldest = &aEntries.front();
        for (Entry& entry : aEntries) {
            if (entry.nLastUse < pOldest->nLastUse) {
                pOldest = &entry;
            }
        }
        *pOldest = Entry();
        return pOldest;
    }

    // Called with the lock held before any change of an entry.
    void Changed() { nChanges.store(nChanges.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

    static unsigned long long EpochNow() {
        platform::CallSnapshot* pCall = platform::CallSnapshot::Open();
        return pCall != nullptr ? pCall->Epoch() : 0;
    }

#if KAVORI_FAST_PATHS
    const Text* RememberedIn(platform::CallSnapshot& call, std::string_view strName) const {
        const platform::CallMemo* pMemo = call.MemoOf(this);
        if (pMemo == nullptr) {
            return nullptr;
        }
        unsigned long long nState = nChanges.load(std::memory_order_relaxed);
        for (const platform::CallMemo::Slot& slot : *pMemo) {
            if (slot.nState != nState) {
                continue;
            }
            const auto* pSeen = static_cast<const Seen*>(slot.pHeld.get());
            if (pSeen->strName == strName) {
                return pSeen->pText.get();
            }
        }
        return nullptr;
    }

    // Called with the lock held, so that the state is the entry's.
    void Remember(platform::CallSnapshot& call, const std::shared_ptr<const Seen>& pSeen) {
        if (platform::CallMemo* pMemo = call.MemoOf(this)) {
            pMemo->Keep(nChanges.load(std::memory_order_relaxed), pSeen);
        }
    }
#else
    const Text* RememberedIn(platform::CallSnapshot& /*call*/, std::string_view /*strName*/) const {
        return nullptr;
    }
    void Remember(platform::CallSnapshot& /*call*/, const std::shared_ptr<const Seen>& /*pSeen*/) {}
#endif

    std::mutex mutex;
    std::vector<Entry> aEntries;
    unsigned long long nUses = 0;
    // Counts the changes of the entries: written under the lock, read without.
    std::atomic<unsigned long long> nChanges{0};
};

}  // namespace host_file
