// Host build: a few files kept parsed between calls, so that a run of reads
// reads and parses each file once instead of once per call.
//
// Every call still looks at the file (one lstat), so another process's change
// is seen by the next call: an entry is served only while the file has the
// identity the entry was read with, and only when that version was already
// settled then (see kSettleNs). A younger version is read again on every call,
// and parsed again only when its bytes changed.
#pragma once

#include "platform/posix/host_file.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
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

    // The text of the file's current version. A missing file has the text of
    // no bytes; a file that cannot be read gives Failed and no text.
    template <typename Parse>
    ReadStatus Load(const ResolvedFile& file, Locking locking, Parse fnParse, std::shared_ptr<const Text>& pText) {
        pText.reset();
        if (file.identity) {
            std::lock_guard<std::mutex> guard(mutex);
            Entry* pEntry = Find(file.strPath);
            if (pEntry != nullptr && pEntry->bSettled && pEntry->identity == *file.identity) {
                pEntry->nLastUse = ++nUses;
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
        if (status != ReadStatus::Read) {
            Forget(file.strPath);
            if (status == ReadStatus::Missing) {
                pText = fnParse(std::string());
            }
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
        Store(file.strPath, identity, std::move(strBytes), pText);
        return ReadStatus::Read;
    }

    // What a write left in the file: its identity and bytes, and their text.
    void Store(const std::string& strPath, const FileIdentity& identity, std::string&& strBytes,
               std::shared_ptr<const Text> pText) {
        bool bSettled = IsSettled(identity, NowNs());
        std::lock_guard<std::mutex> guard(mutex);
        Entry* pEntry = Find(strPath);
        if (pEntry == nullptr) {
            pEntry = Place();
            pEntry->strPath = strPath;
        }
        pEntry->identity = identity;
        pEntry->bSettled = bSettled;
        pEntry->strBytes = std::move(strBytes);
        pEntry->pText = std::move(pText);
        pEntry->nLastUse = ++nUses;
    }

    void Forget(const std::string& strPath) {
        std::lock_guard<std::mutex> guard(mutex);
        for (size_t n = 0; n < aEntries.size(); ++n) {
            if (aEntries[n].strPath == strPath) {
                aEntries.erase(aEntries.begin() + static_cast<std::ptrdiff_t>(n));
                return;
            }
        }
    }

private:
    // A suite has a handful of files; more than this and the least used goes.
    static constexpr size_t kMaxEntries = 8;

    struct Entry {
        std::string strPath;
        FileIdentity identity;
        bool bSettled = false;
        std::string strBytes;
        // Shared, so that a caller keeps its text while another thread replaces the entry.
        std::shared_ptr<const Text> pText;
        unsigned long long nLastUse = 0;
    };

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

    std::mutex mutex;
    std::vector<Entry> aEntries;
    unsigned long long nUses = 0;
};

}  // namespace host_file
