// The dialog tests' own entry point: it measures a page row when asked to (for
// the DPI test's child processes), and under Wine makes this program's
// windows unmanaged before any test runs.
#include "dialog/page_geometry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

namespace {

bool RunsUnderWine() {
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

// Xvfb runs no window manager, and Wine waits two seconds for one whenever a
// managed window goes away. Wine reads the per-program setting that turns this
// off when the program starts: true when it was already in place.
// (true also when it cannot be put in place.)
bool WindowsAreUnmanaged() {
    char szProgram[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, szProgram, MAX_PATH);
    const char* pchName = std::strrchr(szProgram, '\\');
    std::string key =
        std::string("Software\\Wine\\AppDefaults\\") + (pchName != nullptr ? pchName + 1 : szProgram) + "\\X11 Driver";
    HKEY hKey = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &hKey,
                        nullptr) != ERROR_SUCCESS) {
        return true;
    }
    char szValue[8] = {};
    DWORD cbValue = sizeof(szValue) - 1;
    bool bSet = RegQueryValueExA(hKey, "Managed", nullptr, nullptr, reinterpret_cast<BYTE*>(szValue), &cbValue) ==
                    ERROR_SUCCESS &&
                std::strcmp(szValue, "N") == 0;
    if (!bSet && RegSetValueExA(hKey, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2) != ERROR_SUCCESS) {
        bSet = true;
    }
    RegCloseKey(hKey);
    return bSet;
}

// This program once more, with the same command line; its exit code. The
// second run does not start a third.
const char kRunAgainVariable[] = "KAVORI_DIALOG_TESTS_RUN_AGAIN";

int RunAgain() {
    SetEnvironmentVariableA(kRunAgainVariable, "1");
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    std::string commandLine = GetCommandLineA();
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        return 1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD dwExitCode = 1;
    GetExitCodeProcess(process.hProcess, &dwExitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(dwExitCode);
}

}  // namespace

int main(int argc, char** argv) {
    if (RunsUnderWine() && GetEnvironmentVariableA(kRunAgainVariable, nullptr, 0) == 0 && !WindowsAreUnmanaged()) {
        return RunAgain();
    }
    if (argc == 3 && std::strcmp(argv[1], kMeasureOption) == 0) {
        return MeasurePageRowInto(argv[2]);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
