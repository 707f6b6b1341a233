// Host build: whole-file reads, crash-safe replacement and inter-process
// locks, shared by the INI and registry stores.
#pragma once

#include <optional>
#include <string>

namespace host_file {

enum class ReadStatus {
    Read,     // the content was read
    Missing,  // there is no such file (an empty store)
    Failed,   // the file exists but could not be read
};

// What tells one version of a file from the next: a replacement, a rewrite, a
// cut or a touch changes at least one of these. The change time is there
// because a modification time can be set back, and it cannot.
struct FileIdentity {
    unsigned long long nDevice = 0;
    unsigned long long nInode = 0;
    long long nSize = 0;
    long long nModifiedNs = 0;  // since the epoch
    long long nChangedNs = 0;
};

bool operator==(const FileIdentity& first, const FileIdentity& second);
inline bool operator!=(const FileIdentity& first, const FileIdentity& second) {
    return !(first == second);
}

// A coarse file clock gives a second write within its tick the same times as
// the first. A version is settled once its times are this far in the past:
// any later write then shows in the identity.
constexpr long long kSettleNs = 2000000000LL;
bool IsSettled(const FileIdentity& identity, long long nNowNs);
long long NowNs();

// The content and the identity of the version it was read from (taken before
// the read, so that a change during the read shows at the next look).
ReadStatus ReadWholeFile(const std::string& strPath, std::string& strContent, FileIdentity* pIdentity = nullptr);

// Writes the content to a new file beside strPath, flushes it to the disk and
// renames it over strPath, so that a crash leaves either the old file or the
// new one and a reader never sees half of either. Keeps the old file's mode.
// Called with strPath's writer lock held: the next writer to take it removes
// any temporary file it finds ("<path>.tmp-<pid>-<n>") as a dead writer's.
// pWritten receives the identity of the new version, unless another writer
// replaced it already.
bool ReplaceFile(const std::string& strPath, const std::string& strContent,
                 std::optional<FileIdentity>* pWritten = nullptr);

// A file that exists and may not be written: one without its owner's write
// permission (the read-only attribute, as Wine shows it), or one this process
// may not write.
bool IsReadOnlyFile(const std::string& strPath);

// The file a path names, with symbolic links followed, so that a replacement
// changes the target and does not swap the link for a plain file.
std::string ResolveLinks(const std::string& strPath);

// A path with its links followed, and the identity of the file there, in one look.
struct ResolvedFile {
    std::string strPath;
    std::optional<FileIdentity> identity;  // none: missing, or not to be looked at
};
ResolvedFile ResolveFile(const std::string& strPath);

// Creates a directory and its missing parents (with the given mode for the new ones).
bool MakeDirectories(const std::string& strPath, unsigned int nMode);

enum class LockKind {
    // Shared, and only when the lock file exists: a file that no writer has
    // locked yet needs none, since a replacement is atomic anyway. Readers
    // leave no lock files behind, and work in folders they cannot write.
    Reader,
    // Exclusive; the lock file is created when missing. Taking it removes the
    // temporary files of writers that died before their rename.
    Writer,
};

// An advisory lock held on "<path>.lock" for the life of the object, across
// processes and threads alike. The lock file stays when the lock goes: a
// writer waiting on a removed one would lock a file no one else can find,
// and write at the same time as the next writer, who makes a new one.
class FileLock {
public:
    FileLock(const std::string& strPath, LockKind kind);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool IsHeld() const { return fdLock >= 0; }

private:
    int fdLock{-1};
};

// Names in INI files and the registry compare without regard to ASCII letter case.
inline char FoldCase(char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

inline bool EqualNoCase(const std::string& strFirst, const std::string& strSecond) {
    if (strFirst.size() != strSecond.size()) {
        return false;
    }
    for (size_t i = 0; i < strFirst.size(); ++i) {
        if (FoldCase(strFirst[i]) != FoldCase(strSecond[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace host_file
