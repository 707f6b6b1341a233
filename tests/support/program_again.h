// This test program started again as another process, with one environment
// variable set: the tests of two processes at once use it to make a change
// from outside, and a copy of the program elsewhere shows what the library
// does for an executable in another place. The variable tells the new process
// what to do instead of running the tests.
#pragma once

#include "platform/unique_handle.h"

#include <string>

#ifndef _WIN32
#include <sys/types.h>
#endif

class ProgramAgain {
public:
    ProgramAgain(const char* pchVariable, const std::string& strValue);
    // A copy of this program at another path, which may be longer than the
    // system's 260-character paths.
    ProgramAgain(const std::string& strProgram, const char* pchVariable, const std::string& strValue);
    // Waits for the process when it was not waited for.
    ~ProgramAgain();
    ProgramAgain(const ProgramAgain&) = delete;
    ProgramAgain& operator=(const ProgramAgain&) = delete;

    // The full path of the running program.
    static std::string ThisProgram();

    // The process's exit code, or -1 when it did not start or end normally.
    int Wait();

private:
    bool bStarted = false;
#ifdef _WIN32
    UniqueKernelHandle hProcess;
#else
    pid_t pid = 0;
#endif
};
