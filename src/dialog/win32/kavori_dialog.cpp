/*
 * Loads a dialog template and a bitmap from a resource module, creates the window from them and
 * carries the page to its result. The constructor does the loading and leaves null members behind
 * on failure, which ShowDialog checks before it creates anything. ShowDialog lets the page fill
 * its controls, shows the window, then loops until bEnded is set or, when not modal, handles what
 * is queued and returns. In both uses messages pass through FilterMessage, and OnNext, OnBack and
 * OnCancel all meet in EndDialog. A non-null hwndDlg means there is a window still to be
 * destroyed.
 */
#include "dialog/win32/kavori_dialog.h"

#include "trace/trace_log.h"
#include "trace/traced_call.h"

namespace {

// MAKEINTRESOURCE carries an identifier in 16 bits, so the upper half is dropped first: 0x00010065
// becomes 0x0065, which is 101.
WORD LowWord(DWORD dwValue) {
    return static_cast<WORD>(dwValue & 0xFFFF);
}

// Matches the two queued forms of a close: the mouse press on a close box and the system command.
// Catching the press keeps the other window from starting its own close handling.
bool IsCloseRequest(const MSG& msg) {
    return (msg.message == WM_NCLBUTTONDOWN && msg.wParam == HTCLOSE) ||
           (msg.message == WM_SYSCOMMAND && msg.wParam == SC_CLOSE);
}

}  // namespace

// Each step needs the one before it, so the first failure returns early and leaves pDialogTemplate
// null, which is how ShowDialog learns of it.
KavoriDialog::KavoriDialog(const char* pchIsUserDll, DWORD dwDialogId, DLGPROC pDlgProcIn, HWND hwndParentIn,
                           const char* pchCaptionIn, DWORD dwBitmapId, HINSTANCE hInitAppInstance, BOOL bModalIn,
                           void* pParameterIn)
    : pParameter(pParameterIn),
      pDlgProc(pDlgProcIn),
      hwndParent(hwndParentIn),
      hAppInstance(hInitAppInstance),
      pchCaption(pchCaptionIn),
      bModal(bModalIn) {
    TracedCall call("KavoriDialog::KavoriDialog", pchIsUserDll, AsUnsigned16(dwDialogId), pchCaptionIn,
                    AsUnsigned16(dwBitmapId), static_cast<LONG>(bModalIn));
    if (pchIsUserDll == nullptr) {
        TraceLog::Print(kPrintError, 0, "%s", "pchIsUserDll value is NULL\n");
        return;
    }
    if (hInitAppInstance == nullptr) {
        TraceLog::Print(kPrintError, 0, "%s", "hInitAppInstance value is NULL\n");
        return;
    }
    // GetModuleHandle adds no reference, so a module found this way must not be freed. Only a
    // handle from LoadLibrary goes into hOwnedUserDll.
    hUserDll = GetModuleHandleA(pchIsUserDll);
    if (hUserDll == nullptr) {
        hOwnedUserDll.reset(LoadLibraryA(pchIsUserDll));
        if (!hOwnedUserDll) {
            TraceLog::Print(kPrintError, 0, "Failed to load [%s].\n", pchIsUserDll);
            return;
        }
        hUserDll = hOwnedUserDll.get();
    }
    HRSRC hResource = FindResourceA(hUserDll, MAKEINTRESOURCEA(LowWord(dwDialogId)), MAKEINTRESOURCEA(5));
    if (hResource == nullptr) {
        TraceLog::Print(kPrintError, 0, "%s", "Can't find the specified dialog.\n");
        return;
    }
    HGLOBAL hTemplate = LoadResource(hUserDll, hResource);
    if (hTemplate == nullptr) {
        TraceLog::Print(kPrintError, 0, "%s", "Can't load the specified dialog.\n");
        return;
    }
    // The template lies inside the loaded module and is not copied: the pointer holds as long as
    // the module stays loaded.
    pDialogTemplate = static_cast<const DLGTEMPLATE*>(LockResource(hTemplate));
    if (pDialogTemplate == nullptr) {
        TraceLog::Print(kPrintError, 0, "%s", "Can't lock the specified dialog.\n");
        return;
    }
    // A missing bitmap is traced but not fatal: the template is already set, and ShowDialog skips
    // the picture.
    hBitmap.reset(LoadBitmapA(hUserDll, MAKEINTRESOURCEA(LowWord(dwBitmapId))));
    if (!hBitmap) {
        TraceLog::Print(kPrintError, 0, "%s", "Can't load the specified bitmap.\n");
    }
}

KavoriDialog::~KavoriDialog() {
    if (hwndDlg != nullptr) {
        DestroyWindow(hwndDlg);
        hwndDlg = nullptr;
    }
    // The members go next: the bitmap, then the module if the frame loaded it.
}

// Preconditions are checked first, so a failure returns kResultNotShown with no window made. A
// page that was shown modally has no window left on return.
LONG KavoriDialog::ShowDialog() {
    TracedCall call("KavoriDialog::ShowDialog");
    if (hAppInstance == nullptr) {
        TraceLog::Print(kPrintError, 0, "%s", "hAppInstance value is not defined\n");
        return kResultNotShown;
    }
    if (pDialogTemplate == nullptr) {
        TraceLog::Print(kPrintError, 0, "%s", "pDialogTemplate value is not defined\n");
        return kResultNotShown;
    }
    if (pDlgProc == nullptr) {
        TraceLog::Print(kPrintError, 0, "%s", "pDlgProc value is not defined\n");
        return kResultNotShown;
    }
    // The object travels as the lParam of WM_INITDIALOG, which is how the dialog procedure finds
    // its page. That message arrives before this call returns, while hwndDlg is still null.
    hwndDlg =
        CreateDialogIndirectParamA(hAppInstance, pDialogTemplate, hwndParent, pDlgProc, reinterpret_cast<LPARAM>(this));
    if (hwndDlg == nullptr) {
        TraceLog::Print(kPrintWarning, 0, "%s", "CreateDialogIndirectParam failed.\n");
        return kResultNotShown;
    }
    TraceLog::Print(kPrintInfo, 0, "%s", "Initializing controls...\n");
    if (hBitmap) {
        SendDlgItemMessageA(hwndDlg, kBitmapControl, STM_SETIMAGE, IMAGE_BITMAP,
                            reinterpret_cast<LPARAM>(hBitmap.get()));
    }
    if (pchCaption != nullptr) {
        SetWindowTextA(hwndDlg, pchCaption);
    }
    InitControls();
    TraceLog::Print(kPrintInfo, 0, "%s", "Showing dialog...\n");
    ShowWindow(hwndDlg, SW_SHOW);
    // Reset for this showing, so that an end recorded by an earlier one does not stop the loop at
    // once.
    bEnded = FALSE;
    nResult = 0;
    if (!bModal) {
        PumpMessages();
        return 0;
    }
    while (!bEnded) {
        // A dialog destroyed behind the page's back (with its owner, say)
        // would otherwise keep the loop waiting for good: it ends as Cancel.
        if (!IsWindow(hwndDlg)) {
            hwndDlg = nullptr;
            EndDialog(kResultCancel);
            break;
        }
        MSG msg;
        BOOL bGot = GetMessageA(&msg, nullptr, 0, 0);
        // On an error msg holds nothing to handle, so the loop starts again with its window check.
        if (bGot == -1) {
            continue;
        }
        // A quit message passes through like any other and is not posted again.
        FilterMessage(msg);
    }
    // In modal use EndDialog leaves the window open; it is destroyed here, outside its own dialog
    // procedure.
    if (hwndDlg != nullptr) {
        DestroyWindow(hwndDlg);
        hwndDlg = nullptr;
    }
    return nResult;
}

// The order matters: IsDialogMessage handles and dispatches what belongs to the page, so such a
// message must not be dispatched a second time. What is left is checked for a close request before
// its own window can see it.
void KavoriDialog::FilterMessage(MSG& msg) {
    if (IsDialogMessageA(hwndDlg, &msg)) {
        return;
    }
    if (IsCloseRequest(msg)) {
        // The close box of another window of the thread, above all the
        // parent's, cancels the page instead of closing that window.
        SendMessageA(hwndDlg, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

// Shares FilterMessage with the modal loop, and stops as soon as a handled message has ended a
// non-modal page.
void KavoriDialog::PumpMessages() {
    if (hwndDlg == nullptr) {
        return;
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        FilterMessage(msg);
        if (hwndDlg == nullptr) {
            // Ended and destroyed by a message just handled: the rest of the
            // queue is the owner's again.
            return;
        }
    }
}

// The result is stored before UpdateData runs, so the page can already read it there, and bEnded
// is set last. A modal page keeps its window until ShowDialog leaves its loop; a non-modal one has
// no such loop, so its window goes here.
void KavoriDialog::EndDialog(LONG nEndResult) {
    TracedCall call("KavoriDialog::EndDialog", nEndResult);
    nResult = nEndResult;
    UpdateData();
    bEnded = TRUE;
    if (!bModal && hwndDlg != nullptr) {
        DestroyWindow(hwndDlg);
        hwndDlg = nullptr;
    }
}

void KavoriDialog::OnNext() {
    TracedCall call("KavoriDialog::OnNext");
    EndDialog(kResultNext);
}

void KavoriDialog::OnBack() {
    TracedCall call("KavoriDialog::OnBack");
    EndDialog(kResultBack);
}

void KavoriDialog::OnCancel() {
    TracedCall call("KavoriDialog::OnCancel");
    EndDialog(kResultCancel);
}
