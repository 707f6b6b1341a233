// Host build: the registry calls over a file-backed store.
//
// Each predefined root is one REGEDIT4 text file in the registry folder (see
// regedit_text.h). The folder is named by KAVORI_REGISTRY_DIR; without it the
// store lives in $HOME/.kavori/registry, or /tmp/kavori-registry when HOME is
// not set. The stores are kept parsed between calls (file_cache.h); writers
// take the store's lock and replace the file as a whole.
#include "platform/platform.h"
#include "platform/posix/file_cache.h"
#include "platform/posix/host_file.h"
#include "platform/posix/regedit_text.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What a key handle refers to: the root and the key's path below it.
struct HKEY__ {
    HKEY hRoot;
    regedit::KeyPath aPath;
    REGSAM samGranted;
};

namespace {

using regedit::RootText;

const char kRegistryDirVariable[] = "KAVORI_REGISTRY_DIR";
const char kHomeRegistryDir[] = "/.kavori/registry";
const char kFallbackRegistryDir[] = "/tmp/kavori-registry";
const char kStoreSuffix[] = ".reg";
const unsigned int kStoreDirMode = 0700;

// Access rights beyond the ones the seam declares, with their Windows values.
const REGSAM kMaximumAllowed = 0x02000000;
const REGSAM kGenericAll = 0x10000000;
const REGSAM kQueryRights = KEY_QUERY_VALUE | GENERIC_READ | kGenericAll | kMaximumAllowed;
const REGSAM kSetRights = KEY_SET_VALUE | GENERIC_WRITE | kGenericAll | kMaximumAllowed;

// Predefined handles run from HKEY_CLASSES_ROOT up; closing any of them succeeds.
const uintptr_t kFirstPredefined = 0x80000000u;
const uintptr_t kLastPredefined = 0x80000006u;

struct RootName {
    HKEY hRoot;
    const char* pchName;
};

const RootName kRoots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
    {HKEY_USERS, "HKEY_USERS"},
};

bool IsPredefined(HKEY hKey) {
    auto uValue = reinterpret_cast<uintptr_t>(hKey);
    return uValue >= kFirstPredefined && uValue <= kLastPredefined;
}

const char* RootNameOf(HKEY hRoot) {
    for (const RootName& root : kRoots) {
        if (root.hRoot == hRoot) {
            return root.pchName;
        }
    }
    return nullptr;
}

// ---- handles ----------------------------------------------------------------

// Live handles, so that a closed or foreign handle is refused rather than used.
std::mutex& HandleMutex() {
    static std::mutex s_mutex;
    return s_mutex;
}

std::set<const HKEY__*>& LiveHandles() {
    static std::set<const HKEY__*> s_handles;
    return s_handles;
}

// A copy of what a handle refers to; false for a handle that is not open.
bool ResolveHandle(HKEY hKey, HKEY__& keyOut) {
    if (IsPredefined(hKey)) {
        if (RootNameOf(hKey) == nullptr) {
            return false;
        }
        keyOut.hRoot = hKey;
        keyOut.aPath.clear();
        keyOut.samGranted = KEY_ALL_ACCESS | kMaximumAllowed;
        return true;
    }
    std::lock_guard<std::mutex> guard(HandleMutex());
    if (hKey == nullptr || LiveHandles().count(hKey) == 0) {
        return false;
    }
    keyOut = *hKey;
    return true;
}

HKEY OpenHandle(const HKEY__& key) {
    std::unique_ptr<HKEY__> pKey(new HKEY__(key));
    std::lock_guard<std::mutex> guard(HandleMutex());
    LiveHandles().insert(pKey.get());
    return pKey.release();
}

// ---- the store files ----------------------------------------------------------

std::string RegistryDirectory() {
    const char* pchDir = std::getenv(kRegistryDirVariable);
    if (pchDir != nullptr && *pchDir != '\0') {
        return pchDir;
    }
    const char* pchHome = std::getenv("HOME");
    if (pchHome != nullptr && *pchHome != '\0') {
        return std::string(pchHome) + kHomeRegistryDir;
    }
    return kFallbackRegistryDir;
}

// The store's file, its links not followed yet.
std::string StorePath(HKEY hRoot) {
    return RegistryDirectory() + "/" + RootNameOf(hRoot) + kStoreSuffix;
}

using StoreCache = host_file::FileCache<RootText>;

StoreCache& TheStoreCache() {
    static StoreCache s_cache;
    return s_cache;
}

// A path names one root's file, so an entry's root is the one its path names.
std::shared_ptr<const RootText> ParseStore(HKEY hRoot, const std::string& strBytes) {
    auto pText = std::make_shared<RootText>(RootNameOf(hRoot));
    pText->Parse(strBytes);
    return pText;
}

LONG LoadStore(HKEY hRoot, const std::string& strPath, StoreCache::Locking locking,
               std::shared_ptr<const RootText>& pText) {
    host_file::ReadStatus status = TheStoreCache().Load(
        strPath, locking, [hRoot](const std::string& strBytes) { return ParseStore(hRoot, strBytes); }, pText);
    return status == host_file::ReadStatus::Failed ? ERROR_CANTREAD : ERROR_SUCCESS;
}

LONG ReadStore(HKEY hRoot, std::shared_ptr<const RootText>& pText) {
    return LoadStore(hRoot, StorePath(hRoot), StoreCache::Locking::TakeReaderLock, pText);
}

// Runs an edit of the store under the writer's lock and saves the result when
// the edit asks for it (returns ERROR_SUCCESS and sets bChanged).
template <typename Edit>
LONG EditStore(HKEY hRoot, Edit edit) {
    std::string strDir = RegistryDirectory();
    if (!host_file::MakeDirectories(strDir, kStoreDirMode)) {
        return ERROR_CANTWRITE;
    }
    std::string strPath = host_file::ResolveLinks(StorePath(hRoot));
    host_file::FileLock lock(strPath, host_file::LockKind::Writer);
    if (!lock.IsHeld()) {
        return ERROR_CANTWRITE;
    }
    // Looked at under the lock: a writer that went before may have replaced the file.
    std::shared_ptr<const RootText> pCurrent;
    LONG nResult = LoadStore(hRoot, strPath, StoreCache::Locking::WriterLockHeld, pCurrent);
    if (nResult != ERROR_SUCCESS) {
        return nResult;
    }
    RootText text(*pCurrent);
    bool bChanged = false;
    nResult = edit(text, bChanged);
    if (nResult != ERROR_SUCCESS || !bChanged) {
        return nResult;
    }
    std::string strBytes = text.Serialize();
    std::optional<host_file::FileIdentity> written;
    if (!host_file::ReplaceFile(strPath, strBytes, &written)) {
        TheStoreCache().Forget(strPath);
        return ERROR_CANTWRITE;
    }
    if (written) {
        // What a reader of these bytes would hold.
        std::shared_ptr<const RootText> pWritten = ParseStore(hRoot, strBytes);
        TheStoreCache().Store(strPath, *written, std::move(strBytes), std::move(pWritten));
    } else {
        TheStoreCache().Forget(strPath);
    }
    return ERROR_SUCCESS;
}

// The store keeps a name on one line of its text, and a line ends at CR or LF:
// a name with either is refused rather than written in a form no one reads.
bool BreaksALine(const std::string& strName) {
    return strName.find_first_of("\r\n") != std::string::npos;
}

bool IsStringType(DWORD dwType) {
    return dwType == REG_SZ || dwType == REG_EXPAND_SZ || dwType == REG_MULTI_SZ;
}

LONG OpenKey(HKEY hKey, LPCSTR pchSubKey, REGSAM samDesired, PHKEY phkResult) {
    if (phkResult == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *phkResult = nullptr;
    HKEY__ key;
    if (!ResolveHandle(hKey, key)) {
        return ERROR_INVALID_HANDLE;
    }
    if (!regedit::AppendKeyPath(pchSubKey, key.aPath)) {
        return ERROR_BAD_PATHNAME;
    }
    if (IsPredefined(hKey) && key.aPath.empty()) {
        *phkResult = hKey;
        return ERROR_SUCCESS;
    }
    std::shared_ptr<const RootText> pText;
    LONG nResult = ReadStore(key.hRoot, pText);
    if (nResult != ERROR_SUCCESS) {
        return nResult;
    }
    if (!pText->KeyExists(key.aPath)) {
        return ERROR_FILE_NOT_FOUND;
    }
    key.samGranted = samDesired;
    *phkResult = OpenHandle(key);
    return ERROR_SUCCESS;
}

LONG CreateKey(HKEY hKey, LPCSTR pchSubKey, REGSAM samDesired, PHKEY phkResult, LPDWORD pdwDisposition) {
    if (phkResult == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *phkResult = nullptr;
    HKEY__ key;
    if (!ResolveHandle(hKey, key)) {
        return ERROR_INVALID_HANDLE;
    }
    if (!regedit::AppendKeyPath(pchSubKey, key.aPath)) {
        return ERROR_BAD_PATHNAME;
    }
    for (const std::string& strPart : key.aPath) {
        if (BreaksALine(strPart)) {
            return ERROR_INVALID_PARAMETER;
        }
    }
    bool bCreated = false;
    if (IsPredefined(hKey) && key.aPath.empty()) {
        *phkResult = hKey;
    } else {
        LONG nResult = EditStore(key.hRoot, [&](RootText& text, bool& bChanged) {
            bCreated = text.CreateKey(key.aPath);
            bChanged = bCreated;
            return ERROR_SUCCESS;
        });
        if (nResult != ERROR_SUCCESS) {
            return nResult;
        }
        key.samGranted = samDesired;
        *phkResult = OpenHandle(key);
    }
    if (pdwDisposition != nullptr) {
        *pdwDisposition = bCreated ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    return ERROR_SUCCESS;
}

LONG QueryValue(HKEY hKey, LPCSTR pchValueName, LPDWORD pdwReserved, LPDWORD pdwType, LPBYTE pData, LPDWORD pcbData) {
    if (pdwReserved != nullptr || (pData != nullptr && pcbData == nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    HKEY__ key;
    if (!ResolveHandle(hKey, key)) {
        return ERROR_INVALID_HANDLE;
    }
    if ((key.samGranted & kQueryRights) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    std::shared_ptr<const RootText> pText;
    LONG nResult = ReadStore(key.hRoot, pText);
    if (nResult != ERROR_SUCCESS) {
        return nResult;
    }
    regedit::Value value{std::string(), REG_NONE, std::string()};
    if (!pText->QueryValue(key.aPath, pchValueName != nullptr ? pchValueName : "", value)) {
        return ERROR_FILE_NOT_FOUND;
    }
    auto cbValue = static_cast<DWORD>(value.strData.size());
    if (pdwType != nullptr) {
        *pdwType = value.dwType;
    }
    if (pData == nullptr) {
        if (pcbData != nullptr) {
            *pcbData = cbValue;
        }
        return ERROR_SUCCESS;
    }
    DWORD cbBuffer = *pcbData;
    *pcbData = cbValue;
    if (cbBuffer < cbValue) {
        return ERROR_MORE_DATA;
    }
    std::memcpy(pData, value.strData.data(), cbValue);
    // As on Windows: a text stored without its zero gets one when there is room for it.
    if (IsStringType(value.dwType) && cbValue > 0 && cbValue < cbBuffer && pData[cbValue - 1] != 0) {
        pData[cbValue] = 0;
    }
    return ERROR_SUCCESS;
}

LONG SetValue(HKEY hKey, LPCSTR pchValueName, DWORD dwType, const BYTE* pData, DWORD cbData) {
    HKEY__ key;
    if (!ResolveHandle(hKey, key)) {
        return ERROR_INVALID_HANDLE;
    }
    if ((key.samGranted & kSetRights) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    if (pData == nullptr && cbData != 0) {
        return ERROR_NOACCESS;
    }
    // Exactly the bytes given: Windows may count one byte more for a text whose
    // zero was left out, but only by reading past the size the caller gave.
    regedit::Value value{pchValueName != nullptr ? pchValueName : "", dwType,
                         std::string(reinterpret_cast<const char*>(pData), pData != nullptr ? cbData : 0)};
    if (BreaksALine(value.strName)) {
        return ERROR_INVALID_PARAMETER;
    }
    return EditStore(key.hRoot, [&](RootText& text, bool& bChanged) {
        text.SetValue(key.aPath, value);
        bChanged = true;
        return ERROR_SUCCESS;
    });
}

LONG DeleteValue(HKEY hKey, LPCSTR pchValueName) {
    HKEY__ key;
    if (!ResolveHandle(hKey, key)) {
        return ERROR_INVALID_HANDLE;
    }
    if ((key.samGranted & kSetRights) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    std::string strName = pchValueName != nullptr ? pchValueName : "";
    return EditStore(key.hRoot, [&](RootText& text, bool& bChanged) {
        if (!text.DeleteValue(key.aPath, strName)) {
            return ERROR_FILE_NOT_FOUND;
        }
        bChanged = true;
        return ERROR_SUCCESS;
    });
}

}  // namespace

extern "C" {

// ---- RegOpenKeyExA ------------------------------------------------------------
LONG RegOpenKeyExA(HKEY hKey, LPCSTR pchSubKey, DWORD /*dwOptions*/, REGSAM samDesired, PHKEY phkResult) {
    try {
        return OpenKey(hKey, pchSubKey, samDesired, phkResult);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// ---- RegCreateKeyExA ----------------------------------------------------------
// Keys have no class and no security here; a volatile key is kept like any other.
LONG RegCreateKeyExA(HKEY hKey, LPCSTR pchSubKey, DWORD /*dwReserved*/, LPSTR /*pchClass*/, DWORD /*dwOptions*/,
                     REGSAM samDesired, LPSECURITY_ATTRIBUTES /*pSecurity*/, PHKEY phkResult, LPDWORD pdwDisposition) {
    try {
        return CreateKey(hKey, pchSubKey, samDesired, phkResult, pdwDisposition);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// ---- RegQueryValueExA ---------------------------------------------------------
LONG RegQueryValueExA(HKEY hKey, LPCSTR pchValueName, LPDWORD pdwReserved, LPDWORD pdwType, LPBYTE pData,
                      LPDWORD pcbData) {
    try {
        return QueryValue(hKey, pchValueName, pdwReserved, pdwType, pData, pcbData);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// ---- RegSetValueExA -----------------------------------------------------------
LONG RegSetValueExA(HKEY hKey, LPCSTR pchValueName, DWORD /*dwReserved*/, DWORD dwType, const BYTE* pData,
                    DWORD cbData) {
    try {
        return SetValue(hKey, pchValueName, dwType, pData, cbData);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// ---- RegDeleteValueA ----------------------------------------------------------
LONG RegDeleteValueA(HKEY hKey, LPCSTR pchValueName) {
    try {
        return DeleteValue(hKey, pchValueName);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// ---- RegCloseKey --------------------------------------------------------------
LONG RegCloseKey(HKEY hKey) {
    if (IsPredefined(hKey)) {
        return ERROR_SUCCESS;
    }
    std::unique_ptr<HKEY__> pKey;
    {
        std::lock_guard<std::mutex> guard(HandleMutex());
        if (hKey == nullptr || LiveHandles().erase(hKey) == 0) {
            return ERROR_INVALID_HANDLE;
        }
        pKey.reset(hKey);
    }
    return ERROR_SUCCESS;
}

}  // extern "C"
