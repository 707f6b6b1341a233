#include "dialog/win32/kavori_dialog.h"

#include "trace/trace_log.h"
#include "trace/traced_call.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

namespace {

// The DPI a module's bitmap is drawn for: at any other, it is scaled to its control.
constexpr int kBitmapDpi = 96;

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

// Follows the trace line of a failed system call with the code the system gave.
void TraceSystemError(DWORD dwPrintLevel, DWORD dwError) {
    TraceLog::Print(dwPrintLevel, 0, "System error code: %lu.\n", static_cast<unsigned long>(dwError));
}

int ScreenDpi() {
    HDC hdcScreen = GetDC(nullptr);
    int nDpi = hdcScreen != nullptr ? GetDeviceCaps(hdcScreen, LOGPIXELSY) : kBitmapDpi;
    if (hdcScreen != nullptr) {
        ReleaseDC(nullptr, hdcScreen);
    }
    return nDpi;
}

// Top-down 32-bit pixels, the form both ends of the scaling work in.
BITMAPINFO TopDownInfo(LONG cx, LONG cy) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = cx;
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

uint32_t Blend(uint32_t a, uint32_t b, uint32_t nWeightB) {
    uint32_t nResult = 0;
    for (int nShift = 0; nShift < 24; nShift += 8) {
        uint32_t ca = (a >> nShift) & 0xFF;
        uint32_t cb = (b >> nShift) & 0xFF;
        nResult |= ((ca * (256 - nWeightB) + cb * nWeightB + 128) >> 8) << nShift;
    }
    return nResult;
}

// A copy of the bitmap at cx by cy, interpolated between the source's pixel
// centres so that an enlarged picture stays smooth; none when that fails.
HBITMAP ScaledCopy(HBITMAP hSource, LONG cx, LONG cy) {
    BITMAP source = {};
    if (GetObjectA(hSource, sizeof(source), &source) == 0 || source.bmWidth <= 0 || source.bmHeight <= 0 || cx <= 0 ||
        cy <= 0) {
        return nullptr;
    }
    const LONG sx = source.bmWidth;
    const LONG sy = source.bmHeight;
    std::unique_ptr<uint32_t[]> aSource(new (std::nothrow) uint32_t[static_cast<size_t>(sx) * sy]);
    std::unique_ptr<uint32_t[]> aScaled(new (std::nothrow) uint32_t[static_cast<size_t>(cx) * cy]);
    HDC hdcScreen = GetDC(nullptr);
    if (!aSource || !aScaled || hdcScreen == nullptr) {
        if (hdcScreen != nullptr) {
            ReleaseDC(nullptr, hdcScreen);
        }
        return nullptr;
    }
    BITMAPINFO sourceInfo = TopDownInfo(sx, sy);
    HBITMAP hScaled = nullptr;
    if (GetDIBits(hdcScreen, hSource, 0, static_cast<UINT>(sy), aSource.get(), &sourceInfo, DIB_RGB_COLORS) == sy) {
        for (LONG y = 0; y < cy; ++y) {
            // Fixed point, 8 bits of fraction: the source position of this pixel's centre.
            LONG fy = static_cast<LONG>(((2 * y + 1) * sy * 128) / cy) - 128;
            fy = fy < 0 ? 0 : fy;
            LONG y0 = fy >> 8;
            LONG y1 = y0 + 1 < sy ? y0 + 1 : y0;
            uint32_t wy = static_cast<uint32_t>(fy & 0xFF);
            for (LONG x = 0; x < cx; ++x) {
                LONG fx = static_cast<LONG>(((2 * x + 1) * sx * 128) / cx) - 128;
                fx = fx < 0 ? 0 : fx;
                LONG x0 = fx >> 8;
                LONG x1 = x0 + 1 < sx ? x0 + 1 : x0;
                uint32_t wx = static_cast<uint32_t>(fx & 0xFF);
                const uint32_t* pRow0 = &aSource[static_cast<size_t>(y0) * sx];
                const uint32_t* pRow1 = &aSource[static_cast<size_t>(y1) * sx];
                uint32_t top = Blend(pRow0[x0], pRow0[x1], wx);
                uint32_t bottom = Blend(pRow1[x0], pRow1[x1], wx);
                aScaled[static_cast<size_t>(y) * cx + x] = Blend(top, bottom, wy);
            }
        }
        // A bitmap of the screen's own kind: a picture control would take
        // the unused alpha bytes of a 32-bit section for transparency.
        hScaled = CreateCompatibleBitmap(hdcScreen, cx, cy);
        BITMAPINFO scaledInfo = TopDownInfo(cx, cy);
        if (hScaled != nullptr &&
            SetDIBits(hdcScreen, hScaled, 0, static_cast<UINT>(cy), aScaled.get(), &scaledInfo, DIB_RGB_COLORS) != cy) {
            DeleteObject(hScaled);
            hScaled = nullptr;
        }
    }
    ReleaseDC(nullptr, hdcScreen);
    return hScaled;
}

}  // namespace

KavoriDialog::KavoriDialog(const char* pchIsUserDll, DWORD dwDialogId, DLGPROC pDlgProcIn, HWND hwndParentIn,
                           const char* pchCaptionIn, DWORD dwBitmapId, HINSTANCE hInitAppInstance, BOOL bModalIn,
                           void* pParameterIn)
    : pParameter(pParameterIn),
      pDlgProc(pDlgProcIn),
      hwndParent(hwndParentIn),
      pchModulePath(pchIsUserDll),
      wDialogId(LowWord(dwDialogId)),
      wBitmapId(LowWord(dwBitmapId)),
      hAppInstance(hInitAppInstance),
      pchCaption(pchCaptionIn),
      bModal(bModalIn) {
    TracedCall call("KavoriDialog::KavoriDialog", pchIsUserDll, AsUnsigned16(dwDialogId), pchCaptionIn,
                    AsUnsigned16(dwBitmapId), static_cast<LONG>(bModalIn));
    if (pchIsUserDll == nullptr) {
        TraceLog::Print(kPrintError, 0, "%s", "pchIsUserDll value is NULL\n");
        NoteFailure("%s", "No resource module was named");
        return;
    }
    if (hInitAppInstance == nullptr) {
        TraceLog::Print(kPrintError, 0, "%s", "hInitAppInstance value is NULL\n");
        NoteFailure("%s", "No module instance to create the dialog with");
        return;
    }
    hUserDll = GetModuleHandleA(pchIsUserDll);
    if (hUserDll == nullptr) {
        hOwnedUserDll.reset(LoadLibraryA(pchIsUserDll));
        if (!hOwnedUserDll) {
            DWORD dwError = GetLastError();
            TraceLog::Print(kPrintError, 0, "Failed to load [%s].\n", pchIsUserDll);
            TraceSystemError(kPrintError, dwError);
            NoteFailure("Unable to load the resource module [%s] (system error %lu)", pchIsUserDll,
                        static_cast<unsigned long>(dwError));
            return;
        }
        hUserDll = hOwnedUserDll.get();
    }
    HRSRC hResource = FindResourceA(hUserDll, MAKEINTRESOURCEA(wDialogId), MAKEINTRESOURCEA(5));
    if (hResource == nullptr) {
        DWORD dwError = GetLastError();
        TraceLog::Print(kPrintError, 0, "%s", "Can't find the specified dialog.\n");
        TraceSystemError(kPrintError, dwError);
        NoteFailure("The resource module [%s] holds no dialog %u (system error %lu)", pchIsUserDll,
                    static_cast<unsigned>(wDialogId), static_cast<unsigned long>(dwError));
        return;
    }
    HGLOBAL hTemplate = LoadResource(hUserDll, hResource);
    if (hTemplate == nullptr) {
        DWORD dwError = GetLastError();
        TraceLog::Print(kPrintError, 0, "%s", "Can't load the specified dialog.\n");
        TraceSystemError(kPrintError, dwError);
        NoteFailure("Unable to load dialog %u of the resource module [%s] (system error %lu)",
                    static_cast<unsigned>(wDialogId), pchIsUserDll, static_cast<unsigned long>(dwError));
        return;
    }
    pDialogTemplate = static_cast<const DLGTEMPLATE*>(LockResource(hTemplate));
    if (pDialogTemplate == nullptr) {
        DWORD dwError = GetLastError();
        TraceLog::Print(kPrintError, 0, "%s", "Can't lock the specified dialog.\n");
        TraceSystemError(kPrintError, dwError);
        NoteFailure("Unable to load dialog %u of the resource module [%s] (system error %lu)",
                    static_cast<unsigned>(wDialogId), pchIsUserDll, static_cast<unsigned long>(dwError));
        return;
    }
    hBitmap.reset(LoadBitmapA(hUserDll, MAKEINTRESOURCEA(wBitmapId)));
    if (!hBitmap) {
        // Not fatal: the page is shown without its picture, and the installer
        // still hears which one was missing.
        DWORD dwError = GetLastError();
        TraceLog::Print(kPrintError, 0, "%s", "Can't load the specified bitmap.\n");
        TraceSystemError(kPrintError, dwError);
        NoteFailure("The resource module [%s] holds no bitmap %u (system error %lu)", pchIsUserDll,
                    static_cast<unsigned>(wBitmapId), static_cast<unsigned long>(dwError));
    }
}

void KavoriDialog::NoteFailure(const char* pchFormat, ...) {
    if (szFailure[0] != '\0') {
        return;
    }
    va_list args;
    va_start(args, pchFormat);
    std::vsnprintf(szFailure, sizeof(szFailure), pchFormat, args);
    va_end(args);
}

void KavoriDialog::ShowBitmap() {
    HWND hwndPicture = GetDlgItem(hwndDlg, kBitmapControl);
    if (!hBitmap || hwndPicture == nullptr) {
        return;
    }
    HBITMAP hShown = hBitmap.get();
    if (ScreenDpi() != kBitmapDpi) {
        // Measured before the control is given the bitmap, since a picture
        // control takes the size of what it shows.
        RECT rcPicture = {};
        GetClientRect(hwndPicture, &rcPicture);
        hScaledBitmap.reset(ScaledCopy(hBitmap.get(), rcPicture.right, rcPicture.bottom));
        if (hScaledBitmap) {
            hShown = hScaledBitmap.get();
        }
    }
    SendMessageA(hwndPicture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hShown));
}

KavoriDialog::~KavoriDialog() {
    if (hwndDlg != nullptr) {
        DestroyWindow(hwndDlg);
        hwndDlg = nullptr;
    }
    // The members go next: the bitmap, then the module if the frame loaded it.
}

LONG KavoriDialog::ShowDialog() {
    TracedCall call("KavoriDialog::ShowDialog");
    if (hAppInstance == nullptr) {
        TraceLog::Print(kPrintError, 0, "%s", "hAppInstance value is not defined\n");
        NoteFailure("%s", "No module instance to create the dialog with");
        return kResultNotShown;
    }
    if (pDialogTemplate == nullptr) {
        TraceLog::Print(kPrintError, 0, "%s", "pDialogTemplate value is not defined\n");
        NoteFailure("%s", "No dialog template to show");
        return kResultNotShown;
    }
    if (pDlgProc == nullptr) {
        TraceLog::Print(kPrintError, 0, "%s", "pDlgProc value is not defined\n");
        NoteFailure("%s", "No dialog procedure for the dialog");
        return kResultNotShown;
    }
    hwndDlg =
        CreateDialogIndirectParamA(hAppInstance, pDialogTemplate, hwndParent, pDlgProc, reinterpret_cast<LPARAM>(this));
    if (hwndDlg == nullptr) {
        DWORD dwError = GetLastError();
        TraceLog::Print(kPrintWarning, 0, "%s", "CreateDialogIndirectParam failed.\n");
        TraceSystemError(kPrintWarning, dwError);
        // A window that cannot be made outweighs a missing picture.
        szFailure[0] = '\0';
        NoteFailure("Unable to create the window of dialog %u of the resource module [%s] (system error %lu)",
                    static_cast<unsigned>(wDialogId), pchModulePath != nullptr ? pchModulePath : "",
                    static_cast<unsigned long>(dwError));
        return kResultNotShown;
    }
    TraceLog::Print(kPrintInfo, 0, "%s", "Initializing controls...\n");
    ShowBitmap();
    if (pchCaption != nullptr) {
        SetWindowTextA(hwndDlg, pchCaption);
    }
    InitControls();
    TraceLog::Print(kPrintInfo, 0, "%s", "Showing dialog...\n");
    ShowWindow(hwndDlg, SW_SHOW);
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
        if (bGot == -1) {
            continue;
        }
        // A quit message passes through like any other and is not posted again.
        FilterMessage(msg);
    }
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
