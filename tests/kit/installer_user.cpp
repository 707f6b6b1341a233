// A person at the screen, for an installer under test: starts the installer,
// waits for each window it expects and works it with real mouse input.
//
//   installer_user STEP... -- INSTALLER [ARGUMENT...]
//
// Steps, done in order:
//   next         the Next button of the installer's own wizard, once the
//                wizard waits for the user
//   row=TEXT     a click on the row TEXT of the product selection page
//   page=BUTTON  the selection page's next, back or cancel button
//
// It prints what a person would see of each page (title, rows with their
// marks, the total, the state of Next, and any control of the wizard with a
// text that shows beside the page) and the installer's exit code. It exits
// with 0 when every step was done and the installer ended; with 1 otherwise,
// and then it ends the installer itself, with every process it started.
//
// The installer's windows may belong to a process it started (a setup that
// unpacks its wizard and runs it), and the wizard's Next button is the one
// with ID 1 or, where the buttons carry no IDs, the one labelled Next.
#include <windows.h>

#include <shellapi.h>
#include <tlhelp32.h>

#include "mouse_input.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kListControl = 1005;
constexpr int kTotalControl = 1012;
constexpr int kBackButton = 12;
// The wizard's Next button.
constexpr int kWizardNext = 1;
// Long enough for a slow machine, short of the test's own timeout.
constexpr DWORD kWaitMs = 30000;
constexpr DWORD kPollMs = 50;
// Time for a click to be handled, and for a window to settle before one.
constexpr DWORD kSettleMs = 250;

// "&Next >" or "&Next", as the wizard's style has it.
bool IsNextLabel(const char* pchText) {
    std::string label;
    for (const char* pch = pchText; *pch != '\0'; ++pch) {
        if (*pch != '&') {
            label += *pch;
        }
    }
    return label == "Next" || label == "Next >";
}

// The installer's process and every process it started, and theirs.
std::vector<DWORD> InstallerProcesses(DWORD dwProcessId) {
    std::vector<DWORD> processes = {dwProcessId};
    HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE) {
        return processes;
    }
    std::vector<PROCESSENTRY32> entries;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL bMore = Process32First(hSnapshot, &entry); bMore; bMore = Process32Next(hSnapshot, &entry)) {
        entries.push_back(entry);
    }
    CloseHandle(hSnapshot);
    for (size_t i = 0; i < processes.size(); ++i) {
        for (const PROCESSENTRY32& candidate : entries) {
            if (candidate.th32ParentProcessID == processes[i] && candidate.th32ProcessID != processes[i] &&
                std::find(processes.begin(), processes.end(), candidate.th32ProcessID) == processes.end()) {
                processes.push_back(candidate.th32ProcessID);
            }
        }
    }
    return processes;
}

BOOL CALLBACK FindNextLabel(HWND hwnd, LPARAM lParam) {
    char szClass[64] = {};
    GetClassNameA(hwnd, szClass, sizeof(szClass));
    char szText[64] = {};
    GetWindowTextA(hwnd, szText, sizeof(szText));
    if (std::strstr(szClass, "Button") != nullptr && IsNextLabel(szText) && IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND*>(lParam) = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND WizardNextButton(HWND hwndWizard) {
    HWND hwndNext = GetDlgItem(hwndWizard, kWizardNext);
    if (hwndNext == nullptr) {
        EnumChildWindows(hwndWizard, &FindNextLabel, reinterpret_cast<LPARAM>(&hwndNext));
    }
    return hwndNext;
}

struct Search {
    std::vector<DWORD> processes;
    bool bPage;
    HWND hwndFound;
};

// The selection page is the window with the product list; the wizard is
// the installer's other top-level window, with a Next button.
BOOL CALLBACK FindWindowOf(HWND hwnd, LPARAM lParam) {
    Search* pSearch = reinterpret_cast<Search*>(lParam);
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hwnd, &dwProcessId);
    if (std::find(pSearch->processes.begin(), pSearch->processes.end(), dwProcessId) == pSearch->processes.end() ||
        !IsWindowVisible(hwnd)) {
        return TRUE;
    }
    bool bPage = GetDlgItem(hwnd, kListControl) != nullptr;
    bool bWizard = !bPage && WizardNextButton(hwnd) != nullptr;
    if ((pSearch->bPage && bPage) || (!pSearch->bPage && bWizard)) {
        pSearch->hwndFound = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindInstallerWindow(DWORD dwProcessId, bool bPage) {
    Search search = {InstallerProcesses(dwProcessId), bPage, nullptr};
    EnumWindows(&FindWindowOf, reinterpret_cast<LPARAM>(&search));
    return search.hwndFound;
}

std::string WindowText(HWND hwnd) {
    char szText[512] = {};
    GetWindowTextA(hwnd, szText, sizeof(szText));
    return szText;
}

// What the installer's other windows show around its selection page: each
// visible control with a text that the page does not cover. A person takes
// such a control for part of the page, so the installer should hide it.
struct Beside {
    std::vector<DWORD> processes;
    HWND hwndPage;
    RECT pageRect;
    std::vector<std::string> texts;
};

BOOL CALLBACK FindControlBeside(HWND hwnd, LPARAM lParam) {
    Beside* pBeside = reinterpret_cast<Beside*>(lParam);
    RECT rect;
    if (!IsWindowVisible(hwnd) || !GetWindowRect(hwnd, &rect) || rect.left >= rect.right || rect.top >= rect.bottom) {
        return TRUE;
    }
    RECT shared;
    IntersectRect(&shared, &rect, &pBeside->pageRect);
    std::string text = WindowText(hwnd);
    if (!text.empty() && !EqualRect(&shared, &rect)) {
        pBeside->texts.push_back(text);
    }
    return TRUE;
}

BOOL CALLBACK FindWindowBeside(HWND hwnd, LPARAM lParam) {
    Beside* pBeside = reinterpret_cast<Beside*>(lParam);
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hwnd, &dwProcessId);
    if (hwnd != pBeside->hwndPage && IsWindowVisible(hwnd) &&
        std::find(pBeside->processes.begin(), pBeside->processes.end(), dwProcessId) != pBeside->processes.end()) {
        EnumChildWindows(hwnd, &FindControlBeside, lParam);
    }
    return TRUE;
}

std::vector<std::string> ControlsBesidePage(DWORD dwProcessId, HWND hwndPage) {
    Beside beside = {InstallerProcesses(dwProcessId), hwndPage, {}, {}};
    // The client area: without a window manager the frame is not drawn.
    GetClientRect(hwndPage, &beside.pageRect);
    MapWindowPoints(hwndPage, nullptr, reinterpret_cast<POINT*>(&beside.pageRect), 2);
    EnumWindows(&FindWindowBeside, reinterpret_cast<LPARAM>(&beside));
    return beside.texts;
}

// Asked for in Unicode: between processes, Wine's ANSI LB_GETTEXT hands back
// the row's Unicode text. The buffer is larger than any row's.
std::string RowText(HWND hwndList, int nRow) {
    wchar_t szText[1024] = {};
    LRESULT cch = SendMessageW(hwndList, LB_GETTEXTLEN, nRow, 0);
    if (cch == LB_ERR || cch >= static_cast<LRESULT>(sizeof(szText) / sizeof(szText[0]))) {
        return "";
    }
    SendMessageW(hwndList, LB_GETTEXT, nRow, reinterpret_cast<LPARAM>(szText));
    char szRow[2048] = {};
    WideCharToMultiByte(CP_ACP, 0, szText, -1, szRow, sizeof(szRow), nullptr, nullptr);
    return szRow;
}

// A left click at the middle of a window's client rectangle, or of a part of
// it, as the mouse would give it.
void ClickAt(HWND hwnd, const RECT& rect) {
    POINT point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(hwnd, &point);
    mouse_input::ClickAtScreen(point);
    Sleep(kSettleMs);
}

void ClickControl(HWND hwndParent, int nId) {
    HWND hwndControl = GetDlgItem(hwndParent, nId);
    RECT rect;
    GetClientRect(hwndControl, &rect);
    ClickAt(hwndControl, rect);
}

class InstallerUser {
public:
    explicit InstallerUser(const PROCESS_INFORMATION& processIn) : process(processIn) {}

    bool Do(const std::string& step) {
        if (step == "next") {
            return ClickWizardNext();
        }
        if (step.rfind("row=", 0) == 0) {
            return ClickRow(step.substr(4));
        }
        if (step == "page=next") {
            return EndPage(IDOK, "Next");
        }
        if (step == "page=back") {
            return EndPage(kBackButton, "Back");
        }
        if (step == "page=cancel") {
            return EndPage(IDCANCEL, "Cancel");
        }
        std::printf("Unknown step: %s\n", step.c_str());
        return false;
    }

private:
    bool Ended() const { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }

    // The wizard waits for the user when it is enabled and no page of ours
    // is up, and stays so for a moment: it is briefly enabled between pages.
    HWND WaitForWizard() const {
        DWORD dwStart = GetTickCount();
        int nSteady = 0;
        while (GetTickCount() - dwStart < kWaitMs && !Ended()) {
            HWND hwndWizard = FindInstallerWindow(process.dwProcessId, false);
            bool bWaiting = hwndWizard != nullptr && IsWindowEnabled(hwndWizard) &&
                            IsWindowEnabled(WizardNextButton(hwndWizard)) &&
                            FindInstallerWindow(process.dwProcessId, true) == nullptr;
            nSteady = bWaiting ? nSteady + 1 : 0;
            if (nSteady * kPollMs >= kSettleMs) {
                return hwndWizard;
            }
            Sleep(kPollMs);
        }
        return nullptr;
    }

    HWND WaitForPage() {
        DWORD dwStart = GetTickCount();
        while (GetTickCount() - dwStart < kWaitMs && !Ended()) {
            HWND hwndPage = FindInstallerWindow(process.dwProcessId, true);
            if (hwndPage != nullptr) {
                if (hwndPage != hwndShown) {
                    hwndShown = hwndPage;
                    SetForegroundWindow(hwndPage);
                    Sleep(kSettleMs);
                    std::printf("The page \"%s\" is shown.\n", WindowText(hwndPage).c_str());
                    PrintPage(hwndPage);
                    for (const std::string& text : ControlsBesidePage(process.dwProcessId, hwndPage)) {
                        std::printf("Beside the page, the wizard shows \"%s\".\n", text.c_str());
                    }
                }
                return hwndPage;
            }
            Sleep(kPollMs);
        }
        std::printf("No selection page came up.\n");
        return nullptr;
    }

    bool ClickWizardNext() {
        HWND hwndWizard = WaitForWizard();
        if (hwndWizard == nullptr) {
            std::printf("The wizard did not wait for the user.\n");
            return false;
        }
        std::printf("The user clicks the wizard's Next.\n");
        SetForegroundWindow(hwndWizard);
        HWND hwndNext = WizardNextButton(hwndWizard);
        RECT rect;
        GetClientRect(hwndNext, &rect);
        ClickAt(hwndNext, rect);
        return true;
    }

    bool ClickRow(const std::string& wanted) {
        HWND hwndPage = WaitForPage();
        if (hwndPage == nullptr) {
            return false;
        }
        HWND hwndList = GetDlgItem(hwndPage, kListControl);
        int nRows = static_cast<int>(SendMessageA(hwndList, LB_GETCOUNT, 0, 0));
        for (int nRow = 0; nRow < nRows; ++nRow) {
            if (RowText(hwndList, nRow) == wanted) {
                RECT rect;
                SendMessageA(hwndList, LB_GETITEMRECT, nRow, reinterpret_cast<LPARAM>(&rect));
                std::printf("The user clicks the row \"%s\".\n", wanted.c_str());
                ClickAt(hwndList, rect);
                return true;
            }
        }
        std::printf("The page has no row \"%s\".\n", wanted.c_str());
        PrintPage(hwndPage);
        return false;
    }

    bool EndPage(int nButton, const char* pchButton) {
        HWND hwndPage = WaitForPage();
        if (hwndPage == nullptr) {
            return false;
        }
        PrintPage(hwndPage);
        std::printf("The user clicks %s on the page.\n", pchButton);
        std::fflush(stdout);
        ClickControl(hwndPage, nButton);
        DWORD dwStart = GetTickCount();
        while (IsWindow(hwndPage) && GetTickCount() - dwStart < kWaitMs) {
            Sleep(kPollMs);
        }
        if (IsWindow(hwndPage)) {
            std::printf("The page stayed after %s.\n", pchButton);
            return false;
        }
        hwndShown = nullptr;
        return true;
    }

    static void PrintPage(HWND hwndPage) {
        HWND hwndList = GetDlgItem(hwndPage, kListControl);
        int nRows = static_cast<int>(SendMessageA(hwndList, LB_GETCOUNT, 0, 0));
        std::printf("The page shows %d rows:\n", nRows);
        for (int nRow = 0; nRow < nRows; ++nRow) {
            bool bMarked = SendMessageA(hwndList, LB_GETSEL, nRow, 0) > 0;
            std::printf("  [%c] %s\n", bMarked ? 'x' : ' ', RowText(hwndList, nRow).c_str());
        }
        char szTotal[64] = {};
        GetDlgItemTextA(hwndPage, kTotalControl, szTotal, sizeof(szTotal));
        std::printf("Space required: %s; Next is %s.\n", szTotal,
                    IsWindowEnabled(GetDlgItem(hwndPage, IDOK)) ? "enabled" : "disabled");
    }

    PROCESS_INFORMATION process;
    HWND hwndShown = nullptr;
};

// One argument of a command line, quoted as the C runtime splits it again.
// Wide, so that a path outside the ANSI code page reaches the installer whole.
std::wstring Quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    size_t nBackslashes = 0;
    for (wchar_t ch : argument) {
        if (ch == L'\\') {
            ++nBackslashes;
            continue;
        }
        quoted.append(ch == L'"' ? nBackslashes * 2 + 1 : nBackslashes, L'\\');
        nBackslashes = 0;
        quoted += ch;
    }
    quoted.append(nBackslashes * 2, L'\\');
    return quoted + L"\"";
}

}  // namespace

int main(int argc, char** argv) {
    // What the user saw up to a hang is the point of the output.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::vector<std::string> steps;
    int nCommand = 1;
    while (nCommand < argc && std::strcmp(argv[nCommand], "--") != 0) {
        steps.push_back(argv[nCommand++]);
    }
    if (nCommand + 1 >= argc) {
        std::printf("usage: installer_user STEP... -- INSTALLER [ARGUMENT...]\n");
        return 1;
    }
    // The same arguments as the system split them, in Unicode.
    int nWide = 0;
    LPWSTR* argvWide = CommandLineToArgvW(GetCommandLineW(), &nWide);
    if (argvWide == nullptr || nWide != argc) {
        std::printf("Cannot read the command line.\n");
        return 1;
    }
    std::wstring commandLine;
    for (int i = nCommand + 1; i < argc; ++i) {
        commandLine += (commandLine.empty() ? L"" : L" ") + Quoted(argvWide[i]);
    }
    LocalFree(argvWide);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::printf("Cannot start %s (error %lu).\n", argv[nCommand + 1], GetLastError());
        return 1;
    }
    InstallerUser user(process);
    bool bDone = true;
    for (size_t i = 0; i < steps.size() && bDone; ++i) {
        bDone = user.Do(steps[i]);
    }
    if (!bDone || WaitForSingleObject(process.hProcess, kWaitMs) != WAIT_OBJECT_0) {
        std::printf(bDone ? "The installer did not end.\n" : "The user gives up and ends the installer.\n");
        // The wizard may run in a process the installer started.
        for (DWORD dwProcessId : InstallerProcesses(process.dwProcessId)) {
            HANDLE hProcess = OpenProcess(PROCESS_TERMINATE, FALSE, dwProcessId);
            if (hProcess != nullptr) {
                TerminateProcess(hProcess, 1);
                CloseHandle(hProcess);
            }
        }
        bDone = false;
    } else {
        DWORD dwExitCode = 0;
        GetExitCodeProcess(process.hProcess, &dwExitCode);
        std::printf("The installer exited with %lu.\n", dwExitCode);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return bDone ? 0 : 1;
}
