#include "program_again.h"

#include "test_files.h"

#include <vector>

#ifndef _WIN32
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

ProgramAgain::ProgramAgain(const char* pchVariable, const std::string& strValue) {
#ifdef _WIN32
    char szProgram[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, szProgram, MAX_PATH);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    {
        // The new process inherits the variable; this one keeps none.
        ScopedEnvironment order(pchVariable, strValue.c_str());
        bStarted = CreateProcessA(szProgram, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                  &process) != FALSE;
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
    aEnvironment.push_back(&strAssignment[0]);
    aEnvironment.push_back(nullptr);
    std::string strProgram = ProgramDirectory() + "/platform_tests";
    char* apchArguments[] = {&strProgram[0], nullptr};
    bStarted = posix_spawn(&pid, strProgram.c_str(), nullptr, nullptr, apchArguments, aEnvironment.data()) == 0;
#endif
}

ProgramAgain::~ProgramAgain() {
    Wait();
}

int ProgramAgain::Wait() {
    if (!bStarted) {
        return -1;
    }
    bStarted = false;
#ifdef _WIN32
    WaitForSingleObject(hProcess.get(), INFINITE);
    DWORD dwExit = 0;
    BOOL bOk = GetExitCodeProcess(hProcess.get(), &dwExit);
    hProcess.reset();
    return bOk ? static_cast<int>(dwExit) : -1;
#else
    int nStatus = 0;
    if (waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus)) {
        return -1;
    }
    return WEXITSTATUS(nStatus);
#endif
}
