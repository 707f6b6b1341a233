// Host build: files, system paths, ids, clock, debugger output, locks and the
// message box, over POSIX. The stand-ins for what a host process lacks (the
// Windows directory, a debugger, a message box) are named by environment
// variables, documented in docs/host-build.md.
#include "platform/platform.h"
#include "platform/posix/ansi_code_page.h"
#include "platform/posix/call_epoch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

namespace {

const char kWindowsDirVariable[] = "KAVORI_WINDOWS_DIR";
const char kDefaultWindowsDir[] = "/tmp";
const char kTempDirVariable[] = "TMPDIR";
const char kDefaultTempDir[] = "/tmp";
const char kDebugOutputVariable[] = "KAVORI_DEBUG_OUTPUT";
const char kAssertAnswerVariable[] = "KAVORI_ASSERT_ANSWER";
const char kDebugBreakVariable[] = "KAVORI_DEBUG_BREAK";

struct HostFile {
    int fd;
};

// Copies a text into a Win32-style buffer: returns the length copied, or the
// size needed (terminator included) when the buffer is too small.
UINT CopyToBuffer(const char* pchText, LPSTR pchBuffer, UINT uSize) {
    size_t cchText = std::strlen(pchText);
    if (pchBuffer == nullptr || uSize <= cchText) {
        return static_cast<UINT>(cchText + 1);
    }
    std::memcpy(pchBuffer, pchText, cchText + 1);
    return static_cast<UINT>(cchText);
}

}  // namespace

extern "C" {

HANDLE CreateFileA(LPCSTR pchFileName, DWORD dwAccess, DWORD /*dwShareMode*/, LPSECURITY_ATTRIBUTES /*pSecurity*/,
                   DWORD dwCreation, DWORD /*dwFlags*/, HANDLE /*hTemplate*/) {
    if (pchFileName == nullptr) {
        return INVALID_HANDLE_VALUE;
    }
    int nFlags = 0;
    bool bRead = (dwAccess & GENERIC_READ) != 0;
    bool bWrite = (dwAccess & GENERIC_WRITE) != 0;
    nFlags = bWrite ? (bRead ? O_RDWR : O_WRONLY) : O_RDONLY;
    switch (dwCreation) {
        case CREATE_NEW:
            nFlags |= O_CREAT | O_EXCL;
            break;
        case CREATE_ALWAYS:
            nFlags |= O_CREAT | O_TRUNC;
            break;
        case OPEN_ALWAYS:
            nFlags |= O_CREAT;
            break;
        default:
            break;
    }
    int fd = open(pchFileName, nFlags | O_CLOEXEC, 0644);
    if (fd < 0) {
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    auto* pFile = new (std::nothrow) HostFile{fd};
    if (pFile == nullptr) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    return pFile;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD pdwSizeHigh) {
    if (hFile == nullptr || hFile == INVALID_HANDLE_VALUE) {
        return INVALID_FILE_SIZE;
    }
    struct stat st;
    if (fstat(static_cast<HostFile*>(hFile)->fd, &st) != 0) {
        return INVALID_FILE_SIZE;
    }
    auto qwSize = static_cast<uint64_t>(st.st_size);
    if (pdwSizeHigh != nullptr) {
        *pdwSizeHigh = static_cast<DWORD>(qwSize >> 32);
    }
    return static_cast<DWORD>(qwSize & 0xFFFFFFFFu);
}

BOOL CloseHandle(HANDLE hObject) {
    if (hObject == nullptr || hObject == INVALID_HANDLE_VALUE) {
        return FALSE;
    }
    auto* pFile = static_cast<HostFile*>(hObject);
    int nResult = close(pFile->fd);
    delete pFile;
    return nResult == 0 ? TRUE : FALSE;
}

BOOL DeleteFileA(LPCSTR pchFileName) {
    return pchFileName != nullptr && unlink(pchFileName) == 0 ? TRUE : FALSE;
}

UINT GetWindowsDirectoryA(LPSTR pchBuffer, UINT uSize) {
    const char* pchDir = std::getenv(kWindowsDirVariable);
    if (pchDir == nullptr || *pchDir == '\0') {
        pchDir = kDefaultWindowsDir;
    }
    return CopyToBuffer(pchDir, pchBuffer, uSize);
}

// As the system gives it: ending with a separator.
DWORD GetTempPathA(DWORD nBufferLength, LPSTR pchBuffer) {
    const char* pchDir = std::getenv(kTempDirVariable);
    if (pchDir == nullptr || *pchDir == '\0') {
        pchDir = kDefaultTempDir;
    }
    char szDir[4096];
    int cchDir = std::snprintf(szDir, sizeof(szDir), "%s%s", pchDir, pchDir[std::strlen(pchDir) - 1] == '/' ? "" : "/");
    if (cchDir <= 0 || static_cast<size_t>(cchDir) >= sizeof(szDir)) {
        return 0;
    }
    return CopyToBuffer(szDir, pchBuffer, nBufferLength);
}

// The device and the inode stand for the volume and the file index.
BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION pInformation) {
    if (hFile == nullptr || hFile == INVALID_HANDLE_VALUE || pInformation == nullptr) {
        return FALSE;
    }
    struct stat st;
    if (fstat(static_cast<HostFile*>(hFile)->fd, &st) != 0) {
        return FALSE;
    }
    auto qwInode = static_cast<uint64_t>(st.st_ino);
    pInformation->dwVolumeSerialNumber = static_cast<DWORD>(st.st_dev);
    pInformation->nFileIndexHigh = static_cast<DWORD>(qwInode >> 32);
    pInformation->nFileIndexLow = static_cast<DWORD>(qwInode & 0xFFFFFFFFu);
    return TRUE;
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR pchFileName, DWORD nSize) {
    if (hModule != nullptr || pchFileName == nullptr || nSize == 0) {
        return 0;
    }
    char szPath[4096];
    ssize_t cch = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    if (cch < 0) {
        return 0;
    }
    szPath[cch] = '\0';
    // As on Windows: a path that does not fit is cut, terminated, and the size returned.
    if (static_cast<DWORD>(cch) >= nSize) {
        std::memcpy(pchFileName, szPath, nSize - 1);
        pchFileName[nSize - 1] = '\0';
        return nSize;
    }
    std::memcpy(pchFileName, szPath, static_cast<size_t>(cch) + 1);
    return static_cast<DWORD>(cch);
}

DWORD GetCurrentProcessId(void) {
    return static_cast<DWORD>(getpid());
}

DWORD GetCurrentThreadId(void) {
    return static_cast<DWORD>(syscall(SYS_gettid));
}

DWORD GetTickCount(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t qwMs = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<DWORD>(qwMs);
}

// Asked once per call of the library: a trace asks before each of its lines,
// and the environment is not searched that often.
BOOL IsDebugOutputDiscarded(void) {
    // One thread-local: each costs a lookup in a library loaded at run time.
    struct Answer {
        unsigned long long nEpoch;
        bool bDiscarded;
    };
    thread_local Answer t_answer = {0, true};
    unsigned long long nEpoch = host_file::CurrentEpoch();
    if (nEpoch == 0 || nEpoch != t_answer.nEpoch) {
        const char* pchPath = std::getenv(kDebugOutputVariable);
        t_answer.bDiscarded = pchPath == nullptr || *pchPath == '\0';
        t_answer.nEpoch = nEpoch;
    }
    return t_answer.bDiscarded ? TRUE : FALSE;
}

// A host process has no debugger output: it is discarded unless a file is named for it.
void OutputDebugStringA(LPCSTR pchText) {
    const char* pchPath = std::getenv(kDebugOutputVariable);
    if (pchText == nullptr || pchPath == nullptr || *pchPath == '\0') {
        return;
    }
    int fd = open(pchPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    size_t cchLeft = std::strlen(pchText);
    while (cchLeft > 0) {
        ssize_t cchDone = write(fd, pchText, cchLeft);
        if (cchDone < 0 && errno == EINTR) {
            continue;
        }
        if (cchDone <= 0) {
            break;
        }
        pchText += cchDone;
        cchLeft -= static_cast<size_t>(cchDone);
    }
    close(fd);
}

void InitializeCriticalSection(LPCRITICAL_SECTION pSection) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&pSection->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

void EnterCriticalSection(LPCRITICAL_SECTION pSection) {
    pthread_mutex_lock(&pSection->mutex);
}

void LeaveCriticalSection(LPCRITICAL_SECTION pSection) {
    pthread_mutex_unlock(&pSection->mutex);
}

void DeleteCriticalSection(LPCRITICAL_SECTION pSection) {
    pthread_mutex_destroy(&pSection->mutex);
}

// The host has no double-byte code page, so letter case is folded byte by byte.
int lstrcmpiA(LPCSTR pchFirst, LPCSTR pchSecond) {
    if (pchFirst == nullptr || pchSecond == nullptr) {
        return pchFirst == pchSecond ? 0 : (pchFirst == nullptr ? -1 : 1);
    }
    for (;; ++pchFirst, ++pchSecond) {
        int chFirst = std::tolower(static_cast<unsigned char>(*pchFirst));
        int chSecond = std::tolower(static_cast<unsigned char>(*pchSecond));
        if (chFirst != chSecond || chFirst == 0) {
            return chFirst < chSecond ? -1 : (chFirst > chSecond ? 1 : 0);
        }
    }
}

BOOL IsDBCSLeadByte(BYTE /*chTest*/) {
    return FALSE;
}

int WideCharToMultiByte(UINT uCodePage, DWORD dwFlags, const WCHAR* pwchText, int cchText, LPSTR pchOut, int cbOut,
                        LPCSTR /*pchDefaultChar*/, BOOL* pbUsedDefaultChar) {
    if (uCodePage != CP_ACP || dwFlags != 0 || pwchText == nullptr || cchText < 0) {
        return 0;
    }
    if (pchOut == nullptr || cbOut == 0) {
        return cchText;
    }
    if (cbOut < cchText) {
        return 0;
    }
    bool bAllExact = true;
    for (int i = 0; i < cchText; ++i) {
        bool bExact = false;
        pchOut[i] = static_cast<char>(ansi_code_page::FromUnicode(pwchText[i], &bExact));
        bAllExact = bAllExact && bExact;
    }
    if (pbUsedDefaultChar != nullptr) {
        *pbUsedDefaultChar = bAllExact ? FALSE : TRUE;
    }
    return cchText;
}

// No window system: the text goes to standard error and the answer comes from
// a variable ("abort", "retry", "ignore" or a number); none answers as a box
// that failed to appear.
int MessageBoxA(HWND /*hwndOwner*/, LPCSTR pchText, LPCSTR pchCaption, UINT /*uType*/) {
    std::fprintf(stderr, "[%s] %s", pchCaption != nullptr ? pchCaption : "", pchText != nullptr ? pchText : "");
    const char* pchAnswer = std::getenv(kAssertAnswerVariable);
    if (pchAnswer == nullptr) {
        return 0;
    }
    if (std::strcmp(pchAnswer, "abort") == 0) {
        return IDABORT;
    }
    if (std::strcmp(pchAnswer, "retry") == 0) {
        return IDRETRY;
    }
    if (std::strcmp(pchAnswer, "ignore") == 0) {
        return IDIGNORE;
    }
    return std::atoi(pchAnswer);
}

// Without a debugger a break would only kill the process; it is raised only on request.
void DebugBreak(void) {
    const char* pchBreak = std::getenv(kDebugBreakVariable);
    if (pchBreak != nullptr && std::strcmp(pchBreak, "1") == 0) {
        std::raise(SIGTRAP);
    }
}

}  // extern "C"
