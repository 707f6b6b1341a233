/*
 * Counts windows and GDI objects so that a test can compare figures before and after a dialog is
 * shown. Creations are counted by a CBT hook on the current thread in a global counter that each
 * WindowCreationCounter resets, so only one should live at a time; existing windows are counted by
 * enumeration.
 */
#include "dialog/window_census.h"

namespace {

int g_nCreated = 0;

LRESULT CALLBACK CountCreation(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_CREATEWND) {
        ++g_nCreated;
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

BOOL CALLBACK CountChild(HWND, LPARAM lParam) {
    ++*reinterpret_cast<int*>(lParam);
    return TRUE;
}

BOOL CALLBACK CountOwnTopLevel(HWND hwnd, LPARAM lParam) {
    DWORD dwProcess = 0;
    GetWindowThreadProcessId(hwnd, &dwProcess);
    if (dwProcess == GetCurrentProcessId()) {
        ++*reinterpret_cast<int*>(lParam);
        // EnumChildWindows descends into grandchildren by itself, so CountChild must not recurse
        // or they would count twice.
        EnumChildWindows(hwnd, CountChild, lParam);
    }
    return TRUE;
}

}  // namespace

WindowCreationCounter::WindowCreationCounter() {
    g_nCreated = 0;
    hHook = SetWindowsHookExA(WH_CBT, CountCreation, nullptr, GetCurrentThreadId());
}

WindowCreationCounter::~WindowCreationCounter() {
    UnhookWindowsHookEx(hHook);
}

int WindowCreationCounter::Created() const {
    return g_nCreated;
}

int ProcessWindowCount() {
    int nCount = 0;
    EnumWindows(CountOwnTopLevel, reinterpret_cast<LPARAM>(&nCount));
    return nCount;
}

int GdiObjectCount() {
    DWORD dwCount = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (dwCount != 0) {
        return static_cast<int>(dwCount);
    }
    int nCount = 0;
    for (ULONG_PTR nIndex = 1; nIndex <= 0xFFFF; ++nIndex) {
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(nIndex)) != 0) {
            ++nCount;
        }
    }
    return nCount;
}
