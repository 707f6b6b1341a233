/*
 * Gives tests scratch directories, whole-file helpers, directory listings and environment changes,
 * with Windows calls where the two systems differ. TempDir claims a directory by creating it and
 * deletes it with its contents at the end. ScopedEnvironment saves a variable, changes it through
 * SetEnvironment and restores it the same way. A file that cannot be opened reads as an empty
 * string.
 */
#include "test_files.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

std::atomic<unsigned> g_nextDir{0};

unsigned ProcessId() {
#ifdef _WIN32
    return static_cast<unsigned>(GetCurrentProcessId());
#else
    return static_cast<unsigned>(getpid());
#endif
}

}  // namespace

TempDir::TempDir() {
    fs::path base = fs::temp_directory_path();
    for (;;) {
        // The process id keeps test programs running side by side apart, the counter the
        // directories of one program.
        fs::path candidate = base / ("kavori-test-" + std::to_string(ProcessId()) + "-" + std::to_string(g_nextDir++));
        std::error_code error;
        // False without an error means that the directory already exists, so the loop goes on with
        // the next number.
        if (fs::create_directory(candidate, error)) {
            strPath = candidate.string();
            return;
        }
        if (error) {
            // The name is taken by a leftover or another process: try the next one.
            if (!fs::exists(candidate)) {
                // An error with nothing at that name points to the base directory itself, such as
                // one without write permission; no other number would help and the loop would
                // never end.
                std::abort();
            }
        }
    }
}

TempDir::~TempDir() {
    std::error_code error;
    // The error_code form does not throw when a file cannot be removed, as a destructor must not.
    fs::remove_all(strPath, error);
}

std::string TempDir::File(const std::string& name) const {
    return (fs::path(strPath) / name).string();
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void RemoveFile(const std::string& path) {
    std::error_code error;
    fs::remove(path, error);
}

bool ReplaceByRename(const std::string& from, const std::string& to) {
#ifdef _WIN32
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

bool MakeDirectory(const std::string& path) {
    std::error_code error;
    // True only when a directory was created: one that already exists gives false.
    return fs::create_directories(path, error);
}

std::vector<std::string> DirectoryNames(const std::string& path) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        names.push_back(entry.path().filename().string());
    }
    // The system lists a directory in no fixed order; sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t nStart = 0;
    while (nStart < text.size()) {
        size_t nEnd = text.find('\n', nStart);
        // For "a\nb" the first cut is at 2 and gives "a\n"; the second search finds no line end
        // and takes "b". Empty text gives no lines.
        size_t nNext = nEnd == std::string::npos ? text.size() : nEnd + 1;
        lines.push_back(text.substr(nStart, nNext - nStart));
        nStart = nNext;
    }
    return lines;
}

void SetEnvironment(const char* pchName, const char* pchValue) {
#ifdef _WIN32
    SetEnvironmentVariableA(pchName, pchValue);
    // The C runtime keeps its own copy of the environment, which getenv reads, so both are
    // changed; "NAME=" removes the variable there.
    std::string assignment = std::string(pchName) + "=" + (pchValue != nullptr ? pchValue : "");
    _putenv(assignment.c_str());
#else
    if (pchValue != nullptr) {
        setenv(pchName, pchValue, 1);
    } else {
        unsetenv(pchName);
    }
#endif
}

ScopedEnvironment::ScopedEnvironment(const char* pchName, const char* pchValue) : strName(pchName) {
    const char* pchOld = std::getenv(pchName);
    // Kept apart from the value, because a variable that was empty must come back empty while one
    // that was unset must be removed.
    bHadValue = pchOld != nullptr;
    strOldValue = pchOld != nullptr ? pchOld : "";
    SetEnvironment(pchName, pchValue);
}

ScopedEnvironment::~ScopedEnvironment() {
    SetEnvironment(strName.c_str(), bHadValue ? strOldValue.c_str() : nullptr);
}

std::string ProgramDirectory() {
#ifdef _WIN32
    char szPath[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    return fs::path(szPath).parent_path().string();
#else
    return fs::read_symlink("/proc/self/exe").parent_path().string();
#endif
}

std::string WindowsDirectory() {
#ifdef _WIN32
    char szPath[MAX_PATH] = {};
    GetWindowsDirectoryA(szPath, MAX_PATH);
    return szPath;
#else
    const char* pchDir = std::getenv("KAVORI_WINDOWS_DIR");
    // An unset variable and an empty one both fall back to "/tmp".
    return pchDir != nullptr && *pchDir != '\0' ? pchDir : "/tmp";
#endif
}
