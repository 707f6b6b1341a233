// A page of the frame's own, for the frame's tests: it ends on Next, Back and
// Cancel as the selection page does and counts the frame's calls into it.
#pragma once

#include "dialog/win32/kavori_dialog.h"

class TestPage : public KavoriDialog {
public:
    TestPage(const char* pchModule, DWORD dwDialogId, DWORD dwBitmapId, const char* pchCaption, BOOL bModal,
             HWND hwndParent = nullptr, HINSTANCE hInstance = GetModuleHandleA(nullptr));

    int InitControls() override;
    int UpdateData() override;

    int nInitControls = 0;
    int nUpdateData = 0;
    // What UpdateData found: the result already recorded, the page not yet ended.
    LONG nResultInUpdateData = 0;
    BOOL bEndedInUpdateData = FALSE;
};

// Parent windows of this thread that count the close requests they receive.
class ParentWindow {
public:
    ParentWindow();
    ~ParentWindow();
    ParentWindow(const ParentWindow&) = delete;
    ParentWindow& operator=(const ParentWindow&) = delete;

    HWND Handle() const { return hwnd; }
    int CloseRequests() const;
    // A screen point where the window answers HTCLOSE.
    POINT CloseBox() const;

private:
    HWND hwnd = nullptr;
};
