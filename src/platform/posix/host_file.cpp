// Host build: whole-file reads, crash-safe replacement and inter-process locks.
#include "platform/posix/host_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <vector>

namespace host_file {

namespace {

const char kLockSuffix[] = ".lock";
const char kTempInfix[] = ".tmp-";
// Names taken by files that are not ours are skipped; this many in a row is a fault.
const int kTempAttempts = 64;
const mode_t kNewFileMode = 0666;  // narrowed by the umask, as for any new file
const size_t kReadChunk = 65536;

std::atomic<unsigned> g_nTempCounter{0};

int OpenRetrying(const char* pchPath, int nFlags, mode_t nMode) {
    int fd;
    do {
        fd = open(pchPath, nFlags | O_CLOEXEC, nMode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, const char* pchData, size_t cbData) {
    while (cbData > 0) {
        ssize_t cbDone = write(fd, pchData, cbData);
        if (cbDone < 0 && errno == EINTR) {
            continue;
        }
        if (cbDone <= 0) {
            return false;
        }
        pchData += cbDone;
        cbData -= static_cast<size_t>(cbDone);
    }
    return true;
}

std::string DirectoryOf(const std::string& strPath) {
    size_t nSlash = strPath.rfind('/');
    if (nSlash == std::string::npos) {
        return ".";
    }
    return nSlash == 0 ? "/" : strPath.substr(0, nSlash);
}

long long Nanoseconds(const struct timespec& ts) {
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

FileIdentity IdentityOf(const struct stat& st) {
    FileIdentity identity;
    identity.nDevice = static_cast<unsigned long long>(st.st_dev);
    identity.nInode = static_cast<unsigned long long>(st.st_ino);
    identity.nSize = static_cast<long long>(st.st_size);
    identity.nModifiedNs = Nanoseconds(st.st_mtim);
    identity.nChangedNs = Nanoseconds(st.st_ctim);
    return identity;
}

std::string NameOf(const std::string& strPath) {
    size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
}

std::string TempPath(const std::string& strPath) {
    return strPath + kTempInfix + std::to_string(static_cast<long>(getpid())) + "-" +
           std::to_string(g_nTempCounter.fetch_add(1));
}

// The process id of a temporary name "<name>.tmp-<pid>-<n>" of strName; 0 for any other name.
long TempWriter(const std::string& strEntry, const std::string& strName) {
    std::string strPrefix = strName + kTempInfix;
    if (strEntry.compare(0, strPrefix.size(), strPrefix) != 0) {
        return 0;
    }
    const char* pch = strEntry.c_str() + strPrefix.size();
    char* pchEnd = nullptr;
    if (*pch < '1' || *pch > '9') {
        return 0;
    }
    long nPid = std::strtol(pch, &pchEnd, 10);
    if (nPid > static_cast<long>(std::numeric_limits<pid_t>::max()) || *pchEnd != '-' || pchEnd[1] < '0' ||
        pchEnd[1] > '9') {
        return 0;
    }
    for (pch = pchEnd + 1; *pch >= '0' && *pch <= '9'; ++pch) {
    }
    return *pch == '\0' ? nPid : 0;
}

// Whether a temporary file's writer can no longer rename it. Called with the
// writer's lock held: every writer holds it from creating its temporary file
// until the rename (or the removal after a failure), so no writer that takes
// the lock is at work now, also none of this process. The process id only
// guards against a writer that got the lock without us seeing it (a lock file
// removed and made anew): a live process other than this one keeps its file.
bool WriterIsGone(long nPid) {
    if (nPid == static_cast<long>(getpid())) {
        return true;
    }
    return kill(static_cast<pid_t>(nPid), 0) != 0 && errno == ESRCH;
}

// Removes what writers killed between creating and renaming their temporary
// file left beside strPath: a whole copy of the file each time.
void RemoveLeftovers(const std::string& strPath) {
    std::string strDir = DirectoryOf(strPath);
    std::string strName = NameOf(strPath);
    DIR* pDir = opendir(strDir.c_str());
    if (pDir == nullptr) {
        return;
    }
    std::vector<std::string> aGone;
    while (const struct dirent* pEntry = readdir(pDir)) {
        long nPid = TempWriter(pEntry->d_name, strName);
        if (nPid > 0 && WriterIsGone(nPid)) {
            aGone.emplace_back(pEntry->d_name);
        }
    }
    closedir(pDir);
    for (const std::string& strEntry : aGone) {
        std::string strGone = strDir;
        strGone += '/';
        strGone += strEntry;
        unlink(strGone.c_str());
    }
}

// The rename is only durable once the directory entry is on the disk too.
void SyncDirectory(const std::string& strPath) {
    int fd = OpenRetrying(DirectoryOf(strPath).c_str(), O_RDONLY | O_DIRECTORY, 0);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace

bool operator==(const FileIdentity& first, const FileIdentity& second) {
    return first.nDevice == second.nDevice && first.nInode == second.nInode && first.nSize == second.nSize &&
           first.nModifiedNs == second.nModifiedNs && first.nChangedNs == second.nChangedNs;
}

bool IsSettled(const FileIdentity& identity, long long nNowNs) {
    return nNowNs - identity.nModifiedNs >= kSettleNs && nNowNs - identity.nChangedNs >= kSettleNs;
}

long long NowNs() {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return Nanoseconds(ts);
}

ReadStatus ReadWholeFile(const std::string& strPath, std::string& strContent, FileIdentity* pIdentity) {
    strContent.clear();
    int fd = OpenRetrying(strPath.c_str(), O_RDONLY, 0);
    if (fd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return ReadStatus::Failed;
    }
    if (pIdentity != nullptr) {
        *pIdentity = IdentityOf(st);
    }
    // Room for the whole file at once: a big file would otherwise be copied at every doubling.
    if (st.st_size > 0) {
        strContent.reserve(static_cast<size_t>(st.st_size));
    }
    char achChunk[kReadChunk];
    for (;;) {
        ssize_t cbRead = read(fd, achChunk, sizeof(achChunk));
        if (cbRead < 0 && errno == EINTR) {
            continue;
        }
        if (cbRead < 0) {
            close(fd);
            strContent.clear();
            return ReadStatus::Failed;
        }
        if (cbRead == 0) {
            break;
        }
        strContent.append(achChunk, static_cast<size_t>(cbRead));
    }
    close(fd);
    return ReadStatus::Read;
}

bool ReplaceFile(const std::string& strPath, const std::string& strContent, std::optional<FileIdentity>* pWritten) {
    if (pWritten != nullptr) {
        pWritten->reset();
    }
    struct stat stOld;
    bool bHadFile = stat(strPath.c_str(), &stOld) == 0;
    if (bHadFile && !S_ISREG(stOld.st_mode)) {
        return false;
    }
    // A new file of our own: a name already taken (a leftover that could not
    // be removed, or one of a writer outside the lock) is never reused.
    std::string strTemp;
    int fd = -1;
    for (int nAttempt = 0; fd < 0 && nAttempt < kTempAttempts; ++nAttempt) {
        strTemp = TempPath(strPath);
        fd = OpenRetrying(strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL, kNewFileMode);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    bool bOk = WriteAll(fd, strContent.data(), strContent.size());
    struct stat stNew;
    bOk = bOk && fstat(fd, &stNew) == 0;
    if (bOk && bHadFile) {
        fchmod(fd, stOld.st_mode & 07777);
        // Only a privileged writer can keep another user's file theirs; for anyone else this changes nothing.
        bool bOwnerKept = fchown(fd, stOld.st_uid, stOld.st_gid) == 0;
        static_cast<void>(bOwnerKept);
    }
    bOk = bOk && fsync(fd) == 0;
    bOk = close(fd) == 0 && bOk;
    if (bOk && rename(strTemp.c_str(), strPath.c_str()) == 0) {
        // The rename itself may change the file's change time: look again, and
        // only at the file written here.
        struct stat stRenamed;
        if (pWritten != nullptr && stat(strPath.c_str(), &stRenamed) == 0 && stRenamed.st_dev == stNew.st_dev &&
            stRenamed.st_ino == stNew.st_ino) {
            *pWritten = IdentityOf(stRenamed);
        }
        SyncDirectory(strPath);
        return true;
    }
    unlink(strTemp.c_str());
    return false;
}

bool IsReadOnlyFile(const std::string& strPath) {
    struct stat st;
    if (stat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    return (st.st_mode & S_IWUSR) == 0 || access(strPath.c_str(), W_OK) != 0;
}

std::string ResolveLinks(const std::string& strPath) {
    struct stat st;
    if (lstat(strPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        return strPath;
    }
    std::unique_ptr<char, void (*)(void*)> pchReal(realpath(strPath.c_str(), nullptr), std::free);
    if (pchReal == nullptr) {
        return strPath;
    }
    return {pchReal.get()};
}

ResolvedFile ResolveFile(const std::string& strPath) {
    ResolvedFile file{strPath, std::nullopt};
    struct stat st;
    if (lstat(strPath.c_str(), &st) != 0) {
        return file;
    }
    if (S_ISLNK(st.st_mode)) {
        file.strPath = ResolveLinks(strPath);
        if (stat(file.strPath.c_str(), &st) != 0) {
            return file;
        }
    }
    if (S_ISREG(st.st_mode)) {
        file.identity = IdentityOf(st);
    }
    return file;
}

bool MakeDirectories(const std::string& strPath, unsigned int nMode) {
    if (strPath.empty()) {
        return false;
    }
    struct stat st;
    if (stat(strPath.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode);
    }
    size_t nSlash = strPath.find_last_not_of('/');
    nSlash = nSlash == std::string::npos ? std::string::npos : strPath.rfind('/', nSlash);
    if (nSlash != std::string::npos && nSlash > 0 && !MakeDirectories(strPath.substr(0, nSlash), nMode)) {
        return false;
    }
    return mkdir(strPath.c_str(), static_cast<mode_t>(nMode)) == 0 || errno == EEXIST;
}

FileLock::FileLock(const std::string& strPath, LockKind kind) {
    std::string strLock = strPath + kLockSuffix;
    bool bWriter = kind == LockKind::Writer;
    int fd = OpenRetrying(strLock.c_str(), bWriter ? O_RDWR | O_CREAT : O_RDONLY, kNewFileMode);
    if (fd < 0) {
        return;
    }
    int nResult;
    do {
        nResult = flock(fd, bWriter ? LOCK_EX : LOCK_SH);
    } while (nResult != 0 && errno == EINTR);
    if (nResult != 0) {
        close(fd);
        return;
    }
    fdLock = fd;
    if (bWriter) {
        RemoveLeftovers(strPath);
    }
}

FileLock::~FileLock() {
    if (fdLock >= 0) {
        // Closing the descriptor releases the lock.
        close(fdLock);
    }
}

}  // namespace host_file
