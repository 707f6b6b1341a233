// The frame of a wizard page shown on the installer's behalf: the template
// and bitmap come from the installer's resource module, the page supplies the
// dialog procedure and fills its controls, and in modal use the frame runs
// its own message loop until the page ends with Next, Back or Cancel.
#pragma once

#include "kavori.h"
#include "platform/unique_handle.h"
#include "trace/trace_log.h"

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
    static constexpr size_t kFailureSize = 1024;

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
    // What could not be loaded or made, for the installer; empty when nothing failed.
    const char* GetFailure() const { return szFailure; }
    // The bitmap the picture control shows: the module's own, or its copy scaled to the control.
    HBITMAP GetShownBitmap() const { return hScaledBitmap ? hScaledBitmap.get() : hBitmap.get(); }

protected:
    // The installer's resource module while the frame holds it, or none.
    HMODULE GetUserModule() const { return hUserDll; }

    HWND hwndDlg = nullptr;
    void* pParameter;

private:
    // Keyboard handling, close requests of the thread's other windows, dispatch.
    void FilterMessage(MSG& msg);
    // Records what failed; a failure already recorded is the one the installer hears of.
    void NoteFailure(const char* pchFormat, ...) KAVORI_PRINTF_FORMAT(2, 3);
    // Gives the picture control the bitmap at the size of the control.
    void ShowBitmap();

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
    // The bitmap scaled to its control, where the screen's DPI is not the 96 it is drawn for.
    UniqueBitmap hScaledBitmap;
    const char* pchModulePath;
    WORD wDialogId;
    WORD wBitmapId;
    HINSTANCE hAppInstance;
    const char* pchCaption;
    BOOL bEnded = FALSE;
    BOOL bModal;
    LONG nResult = 0;
    char szFailure[kFailureSize] = {};
};
