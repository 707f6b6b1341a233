// Windows build: the library's INI writes, one writer of a file at a time
// across processes.
//
// The mutex lives in the session's namespace (Local\). An installer that
// elevates runs in the session of the user who started it, so its elevated and
// its plain processes meet there; the global namespace would let any user of
// the machine create the name first and hold it. The mutex is made with a
// DACL of our own that lets the user's processes at any integrity level wait
// on it: the default one of an elevated token admits administrators only.
// A name someone else created and we cannot wait on fails the write.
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

// A DACL granting the process's user what a writer needs, and the system everything.
class MutexSecurity {
public:
    MutexSecurity() {
        HANDLE hTokenRaw = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hTokenRaw)) {
            return;
        }
        UniqueKernelHandle hToken(hTokenRaw);
        DWORD cbUser = 0;
        GetTokenInformation(hToken.get(), TokenUser, nullptr, 0, &cbUser);
        std::vector<BYTE> aUser(cbUser);
        if (cbUser == 0 || !GetTokenInformation(hToken.get(), TokenUser, aUser.data(), cbUser, &cbUser)) {
            return;
        }
        LPSTR pchSid = nullptr;
        if (!ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(aUser.data())->User.Sid, &pchSid)) {
            return;
        }
        char szDescriptor[256];
        int cchDescriptor = std::snprintf(szDescriptor, sizeof(szDescriptor), "D:P(A;;0x%08lx;;;%s)(A;;GA;;;SY)",
                                          static_cast<unsigned long>(kMutexAccess), pchSid);
        LocalFree(pchSid);
        if (cchDescriptor <= 0 || static_cast<size_t>(cchDescriptor) >= sizeof(szDescriptor)) {
            return;
        }
        ConvertStringSecurityDescriptorToSecurityDescriptorA(szDescriptor, SDDL_REVISION_1, &pDescriptor, nullptr);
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
        return WritePrivateProfileStringA(pchSection, pchKey, pchValue, pchFileName);
    }
    HeldMutex mutex(strName);
    if (!mutex.IsHeld()) {
        return FALSE;
    }
    return WritePrivateProfileStringA(pchSection, pchKey, pchValue, pchFileName);
}
