// Files, directories and environment for tests, the same in both builds.
#pragma once

#include <string>
#include <vector>

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return strPath; }
    // Path() joined with a name, with the platform's separator.
    std::string File(const std::string& name) const;

private:
    std::string strPath;
};

// Whole-file access in binary mode: bytes in, bytes out.
std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
void RemoveFile(const std::string& path);
// Puts the file from in the place of the file to, as an editor saves by rename.
bool ReplaceByRename(const std::string& from, const std::string& to);
bool MakeDirectory(const std::string& path);
// The names in a directory, sorted; none for a directory that cannot be read.
std::vector<std::string> DirectoryNames(const std::string& path);

// The text cut after each "\n", which each piece keeps; a last piece without one stays too.
std::vector<std::string> SplitLines(const std::string& text);

// Sets (or with null, removes) a variable of the process environment.
// Tests use ScopedEnvironment, so that no variable outlives the test that set it.
void SetEnvironment(const char* pchName, const char* pchValue);

// Sets (or with null, removes) a variable for the object's life; when it goes,
// the value from before comes back, or the variable goes again if it had none.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* pchName, const char* pchValue);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string strName;
    bool bHadValue;
    std::string strOldValue;
};

// The directory of the running test program.
std::string ProgramDirectory();
// The Windows directory as the library sees it (KAVORI_WINDOWS_DIR on the host).
std::string WindowsDirectory();
