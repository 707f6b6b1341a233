/*
 * Starts a program, by default the running test program itself, as a child process with one extra
 * environment variable, and reports how it ended. The short constructor finds the running
 * program's path and delegates to the other one, which spawns the child and records success in
 * bStarted. Wait collects the exit code once and clears that flag, so the destructor's own call
 * does nothing after it. A failed start throws nothing here; it shows as -1 from Wait.
 */
#include "program_again.h"

#include "test_files.h"

#include <filesystem>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

std::string ProgramAgain::ThisProgram() {
#ifdef _WIN32
    char szProgram[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, szProgram, MAX_PATH);
    return szProgram;
#else
    return std::filesystem::read_symlink("/proc/self/exe").string();
#endif
}

ProgramAgain::ProgramAgain(const char* pchVariable, const std::string& strValue)
    : ProgramAgain(ThisProgram(), pchVariable, strValue) {}

ProgramAgain::ProgramAgain(const std::string& strProgram, const char* pchVariable, const std::string& strValue) {
#ifdef _WIN32
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    {
        // The new process inherits the variable; this one keeps none.
        ScopedEnvironment order(pchVariable, strValue.c_str());
        // The limit counts the closing zero: with MAX_PATH at 260, a path of 259 characters still
        // goes the direct way.
        if (strProgram.size() < MAX_PATH) {
            bStarted = CreateProcessA(strProgram.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                      &startup, &process) != FALSE;
        } else {
            // The system starts no program by a path that long, but it starts one
            // by its bare name from the current directory.
            size_t nSeparator = strProgram.find_last_of('\\');
            std::string strDirectory = strProgram.substr(0, nSeparator);
            std::string strName = strProgram.substr(nSeparator + 1);
            char szOldDirectory[MAX_PATH] = {};
            GetCurrentDirectoryA(MAX_PATH, szOldDirectory);
            if (nSeparator != std::string::npos && SetCurrentDirectoryA(strDirectory.c_str())) {
                // The current directory moves for the launch alone; passing the old one lets the
                // child begin where this process was.
                bStarted = CreateProcessA(strName.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, szOldDirectory,
                                          &startup, &process) != FALSE;
                SetCurrentDirectoryA(szOldDirectory);
            }
        }
    }
    if (bStarted) {
        CloseHandle(process.hThread);  // never waited for
        hProcess.reset(process.hProcess);
    }
#else
    std::string strAssignment = std::string(pchVariable) + "=" + strValue;
    std::vector<char*> aEnvironment;
    for (char** ppch = environ; *ppch != nullptr; ++ppch) {
        aEnvironment.push_back(*ppch);
    }
    // The array borrows strAssignment and the strings of environ, so they must live until
    // posix_spawn has returned.
    aEnvironment.push_back(&strAssignment[0]);
    aEnvironment.push_back(nullptr);
    std::string strPath = strProgram;
    char* apchArguments[] = {&strPath[0], nullptr};
    bStarted = posix_spawn(&pid, strPath.c_str(), nullptr, nullptr, apchArguments, aEnvironment.data()) == 0;
#endif
}

ProgramAgain::~ProgramAgain() {
    Wait();
}

int ProgramAgain::Wait() {
    if (!bStarted) {
        return -1;
    }
    // Cleared before the wait, because a process can be collected only once: a second call returns
    // -1 instead of using a closed handle or a reaped pid.
    bStarted = false;
#ifdef _WIN32
    WaitForSingleObject(hProcess.get(), INFINITE);
    DWORD dwExit = 0;
    BOOL bOk = GetExitCodeProcess(hProcess.get(), &dwExit);
    hProcess.reset();
    return bOk ? static_cast<int>(dwExit) : -1;
#else
    int nStatus = 0;
    // A child ended by a signal has no exit code and gives -1.
    if (waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus)) {
        return -1;
    }
    return WEXITSTATUS(nStatus);
#endif
}
