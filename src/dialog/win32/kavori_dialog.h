// The frame of a wizard page shown on the installer's behalf: the template
// and bitmap come from the installer's resource module, the page supplies the
// dialog procedure and fills its controls, and in modal use the frame runs
// its own message loop until the page ends with Next, Back or Cancel.
#pragma once

#include "kavori.h"
#include "platform/unique_handle.h"

#include <windows.h>

class KavoriDialog {
public:
    // Page results: what the installer gets back.
    static constexpr LONG kResultNext = KAVORI_PAGE_NEXT;
    static constexpr LONG kResultCancel = KAVORI_PAGE_CANCEL;
    static constexpr LONG kResultBack = KAVORI_PAGE_BACK;
    static constexpr LONG kResultNotShown = KAVORI_PAGE_NOT_SHOWN;
    // Next and Cancel are the buttons' own command identifiers.
    static_assert(kResultNext == IDOK && kResultCancel == IDCANCEL, "page results are button identifiers");
    // The picture control that receives the bitmap.
    static constexpr int kBitmapControl = 1011;

    // What cannot be loaded stays null and is traced; ShowDialog then fails.
    // The caption and parameter are borrowed for the object's life.
    KavoriDialog(const char* pchIsUserDll, DWORD dwDialogId, DLGPROC pDlgProc, HWND hwndParent, const char* pchCaption,
                 DWORD dwBitmapId, HINSTANCE hInitAppInstance, BOOL bModal, void* pParameter);
    // Not virtual: owners destroy the concrete page.
    ~KavoriDialog();
    KavoriDialog(const KavoriDialog&) = delete;
    KavoriDialog& operator=(const KavoriDialog&) = delete;

    // Called once, after the window exists and before it is shown.
    virtual int InitControls() = 0;
    // Called by EndDialog after the result is recorded.
    virtual int UpdateData() = 0;

    // Modal: returns the page's result once it has ended. Non-modal: returns 0
    // with the page open. -1 when the dialog could not be created.
    LONG ShowDialog();
    void EndDialog(LONG nEndResult);
    void OnNext();
    void OnBack();
    void OnCancel();
    // Handles the messages already queued for this thread, without waiting.
    void PumpMessages();
    LONG GetResult() const { return nResult; }
    BOOL IsEnded() const { return bEnded; }
    HWND GetWindow() const { return hwndDlg; }

protected:
    HWND hwndDlg = nullptr;
    void* pParameter;

private:
    // Keyboard handling, close requests of the thread's other windows, dispatch.
    void FilterMessage(MSG& msg);

    DLGPROC pDlgProc;
    const DLGTEMPLATE* pDialogTemplate = nullptr;
    HWND hwndParent;
    // Owned only when the frame loaded the module itself; a module the process
    // had already loaded stays borrowed and is never freed here.
    UniqueModule hOwnedUserDll;
    HMODULE hUserDll = nullptr;
    // A picture control does not take ownership of the bitmap it is given,
    // so the frame deletes it, after the window is gone.
    UniqueBitmap hBitmap;
    HINSTANCE hAppInstance;
    const char* pchCaption;
    BOOL bEnded = FALSE;
    BOOL bModal;
    LONG nResult = 0;
};
