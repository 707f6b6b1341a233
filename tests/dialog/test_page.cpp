/*
 * Gives the dialog frame's tests a page to show and a parent window to show it over. The dialog
 * procedure keeps the page pointer in the dialog's DWLP_USER slot from WM_INITDIALOG on and turns
 * button commands into calls on the page, while the page records what the frame calls. The parent
 * window swallows close requests and counts them in a counter shared by its whole window class.
 */
#include "dialog/test_page.h"

#include <gtest/gtest.h>

namespace {

const char kParentClass[] = "KavoriTestParent";

TestPage* PageOf(HWND hwnd) {
    // The slot holds a KavoriDialog pointer as an integer, so it goes back to that type first and
    // only then down to TestPage.
    return static_cast<TestPage*>(reinterpret_cast<KavoriDialog*>(GetWindowLongPtrA(hwnd, DWLP_USER)));
}

INT_PTR CALLBACK TestPageProc(HWND hwnd, UINT uMessage, WPARAM wParam, LPARAM lParam) {
    if (uMessage == WM_INITDIALOG) {
        // The frame hands itself over as the parameter.
        SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
        return TRUE;
    }
    TestPage* pPage = PageOf(hwnd);
    // Messages that arrive before WM_INITDIALOG find the slot still zero and are left to the
    // default handling.
    if (pPage == nullptr) {
        return FALSE;
    }
    // A button click carries notification code 0; other notifications from the same control are
    // ignored.
    if (uMessage == WM_COMMAND && HIWORD(wParam) == 0) {
        switch (LOWORD(wParam)) {
            case IDOK:
                pPage->OnNext();
                return TRUE;
            case 12:
                pPage->OnBack();
                return TRUE;
            case IDCANCEL:
                pPage->OnCancel();
                return TRUE;
        }
    }
    return FALSE;
}

int g_nCloseRequests = 0;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT uMessage, WPARAM wParam, LPARAM lParam) {
    // Windows uses the low four bits of a WM_SYSCOMMAND code itself, hence the mask. Returning
    // here keeps SC_CLOSE from becoming a WM_CLOSE, which would count one click twice.
    if (uMessage == WM_CLOSE || (uMessage == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)) {
        ++g_nCloseRequests;
        return 0;
    }
    return DefWindowProcA(hwnd, uMessage, wParam, lParam);
}

}  // namespace

TestPage::TestPage(const char* pchModule, DWORD dwDialogId, DWORD dwBitmapId, const char* pchCaptionIn, BOOL bModalIn,
                   HWND hwndParentIn, HINSTANCE hInstance)
    : KavoriDialog(pchModule, dwDialogId, TestPageProc, hwndParentIn, pchCaptionIn, dwBitmapId, hInstance, bModalIn,
                   nullptr) {}

int TestPage::InitControls() {
    ++nInitControls;
    return 1;
}

int TestPage::UpdateData() {
    ++nUpdateData;
    nResultInUpdateData = GetResult();
    bEndedInUpdateData = IsEnded();
    return 1;
}

ParentWindow::ParentWindow() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ParentProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kParentClass;
    // From the second window on this fails because the class exists, and the window is created
    // from the earlier registration.
    RegisterClassA(&windowClass);
    g_nCloseRequests = 0;
    // Top left, clear of the page, which the template centres.
    hwnd = CreateWindowExA(0, kParentClass, "Harbell Setup", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 160, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(nullptr, hwnd);
}

ParentWindow::~ParentWindow() {
    if (IsWindow(hwnd)) {
        DestroyWindow(hwnd);
    }
}

int ParentWindow::CloseRequests() const {
    return g_nCloseRequests;
}

POINT ParentWindow::CloseBox() const {
    RECT rcWindow = {};
    GetWindowRect(hwnd, &rcWindow);
    for (LONG y = rcWindow.top; y < rcWindow.bottom; ++y) {
        for (LONG x = rcWindow.right - 1; x >= rcWindow.left; --x) {
            if (SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
                // Well inside the box rather than on its corner.
                POINT ptInside = {x - 4, y + 4};
                if (SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(ptInside.x, ptInside.y)) == HTCLOSE) {
                    return ptInside;
                }
                return {x, y};
            }
        }
    }
    ADD_FAILURE() << "The parent window has no close box";
    return {0, 0};
}
