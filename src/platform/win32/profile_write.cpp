// Windows build: the library's INI writes, one writer of a file at a time
// across processes.
//
// The mutex lives in the session's namespace (Local\). An installer that
// elevates runs in the session of the user who started it, so its elevated
// and its plain processes meet there, also when the elevation signed in
// another user; in the global namespace any user of the machine could create
// the name first and keep it. The mutex gets a DACL of our own: the default
// one of an elevated token admits administrators only, and the plain process
// could not wait on it. Waiting is no write, so the integrity label an
// elevated creator gives the mutex does not keep a plain process out.
// A name that someone else created and we cannot wait on fails the write.
#include "platform/profile_write.h"

#include "platform/unique_handle.h"

#include <sddl.h>

#include <cstdio>
#include <vector>

namespace {

const char kMutexPrefix[] = "Local\\kavori-ini-";
// Writes take milliseconds; a writer holding the mutex this long is stuck.
const DWORD kWaitMs = 10000;
// What a writer needs of the mutex: to wait on it and to release it.
const DWORD kMutexAccess = SYNCHRONIZE | MUTEX_MODIFY_STATE;

// The file the profile calls open: a bare name is in the Windows directory.
std::string FullFileName(LPCSTR pchFileName) {
    std::string strName = pchFileName;
    if (strName.find_first_of("\\/") == std::string::npos) {
        char szWindows[MAX_PATH] = {};
        UINT cchWindows = GetWindowsDirectoryA(szWindows, MAX_PATH);
        if (cchWindows == 0 || cchWindows >= MAX_PATH) {
            return {};
        }
        strName = std::string(szWindows) + "\\" + strName;
    }
    DWORD cchFull = GetFullPathNameA(strName.c_str(), 0, nullptr, nullptr);
    if (cchFull == 0) {
        return {};
    }
    std::vector<char> achFull(cchFull + 1);
    cchFull = GetFullPathNameA(strName.c_str(), static_cast<DWORD>(achFull.size()), achFull.data(), nullptr);
    if (cchFull == 0 || cchFull >= achFull.size()) {
        return {};
    }
    return std::string(achFull.data(), cchFull);
}

// 64-bit FNV-1a: two long names that share a hash only share a mutex.
unsigned long long HashOf(const std::string& strText) {
    unsigned long long nHash = 14695981039346656037ULL;
    for (char ch : strText) {
        nHash ^= static_cast<unsigned char>(ch);
        nHash *= 1099511628211ULL;
    }
    return nHash;
}

// Who may wait on the mutex and release it: any signed-in user's process,
// which the session's namespace narrows to this session's; the system may do
// anything.
const char kMutexDescriptor[] = "D:P(A;;0x00100001;;;AU)(A;;GA;;;SY)";
static_assert(kMutexAccess == 0x00100001, "the descriptor grants a writer's rights");

class MutexSecurity {
public:
    MutexSecurity() {
        ConvertStringSecurityDescriptorToSecurityDescriptorA(kMutexDescriptor, SDDL_REVISION_1, &pDescriptor, nullptr);
    }
    ~MutexSecurity() {
        if (pDescriptor != nullptr) {
            LocalFree(pDescriptor);
        }
    }
    MutexSecurity(const MutexSecurity&) = delete;
    MutexSecurity& operator=(const MutexSecurity&) = delete;

    bool IsMade() const { return pDescriptor != nullptr; }
    SECURITY_ATTRIBUTES* Attributes() {
        attributes.nLength = sizeof(attributes);
        attributes.lpSecurityDescriptor = pDescriptor;
        attributes.bInheritHandle = FALSE;
        return &attributes;
    }

private:
    PSECURITY_DESCRIPTOR pDescriptor = nullptr;
    SECURITY_ATTRIBUTES attributes{};
};

// Held for the life of the object when IsHeld().
class HeldMutex {
public:
    explicit HeldMutex(const std::string& strName) {
        MutexSecurity security;
        if (!security.IsMade()) {
            return;
        }
        hMutex.reset(CreateMutexExA(security.Attributes(), strName.c_str(), 0, kMutexAccess));
        if (!hMutex) {
            return;
        }
        // An abandoned mutex is ours too: its last writer died, and the file
        // holds what that writer's system call left.
        DWORD dwWait = WaitForSingleObject(hMutex.get(), kWaitMs);
        bHeld = dwWait == WAIT_OBJECT_0 || dwWait == WAIT_ABANDONED;
        if (dwWait == WAIT_TIMEOUT) {
            SetLastError(ERROR_TIMEOUT);
        }
    }
    ~HeldMutex() {
        if (bHeld) {
            ReleaseMutex(hMutex.get());
        }
    }
    HeldMutex(const HeldMutex&) = delete;
    HeldMutex& operator=(const HeldMutex&) = delete;

    bool IsHeld() const { return bHeld; }

private:
    UniqueKernelHandle hMutex;
    bool bHeld = false;
};

}  // namespace

std::string ProfileMutexName(LPCSTR pchFileName) {
    if (pchFileName == nullptr || *pchFileName == '\0') {
        return {};
    }
    std::string strPath = FullFileName(pchFileName);
    if (strPath.empty()) {
        return {};
    }
    // Windows compares paths without regard to case; an object name cannot hold a backslash.
    CharUpperBuffA(&strPath[0], static_cast<DWORD>(strPath.size()));
    for (char& ch : strPath) {
        if (ch == '\\') {
            ch = '/';
        }
    }
    std::string strName = kMutexPrefix + strPath;
    if (strName.size() < MAX_PATH) {
        return strName;
    }
    char szHash[24];
    std::snprintf(szHash, sizeof(szHash), "#%016llx", HashOf(strPath));
    return kMutexPrefix + std::string(szHash);
}

BOOL WriteProfileSerialized(LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchValue, LPCSTR pchFileName) {
    std::string strName = ProfileMutexName(pchFileName);
    if (strName.empty()) {
        // Nothing to serialise on; the system reports what is wrong with the name.
        return WritePrivateProfileStringA(pchSection, pchKey, pchValue, pchFileName) &&
                       ProfileHoldsWrite(pchSection, pchKey, pchValue, pchFileName)
                   ? TRUE
                   : FALSE;
    }
    HeldMutex mutex(strName);
    if (!mutex.IsHeld()) {
        return FALSE;
    }
    // Read back under the mutex, before another writer of ours changes the file.
    if (!WritePrivateProfileStringA(pchSection, pchKey, pchValue, pchFileName) ||
        !ProfileHoldsWrite(pchSection, pchKey, pchValue, pchFileName)) {
        return FALSE;
    }
    return TRUE;
}
