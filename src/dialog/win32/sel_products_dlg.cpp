#include "dialog/win32/sel_products_dlg.h"

#include "kavori.h"
#include "products/product.h"
#include "products/products_list.h"
#include "settings/settings_repository.h"
#include "text/bounded_copy.h"
#include "trace/trace_log.h"
#include "trace/traced_call.h"

#include <cstdio>

namespace {

constexpr char kCommonRowText[] = "Common components";
constexpr char kSizeUnit[] = " KB";
// Row texts are cut to 1023 characters.
constexpr size_t kRowTextSize = 1024;
constexpr size_t kTotalTextSize = 64;
// Room for a 64-bit number's digits and its terminator.
constexpr size_t kDigitsSize = 21;

// The one page of the process that receives the dialog's messages.
SelProductsDlg* g_pCurrentPage = nullptr;

// Together with IntegerOf and TextOf this lets a missing product or repository pass through as
// null and end as 0 or an empty text, so the loops below need no checks of their own.
SettingsRepository* SettingsOf(Product* pProduct) {
    return pProduct != nullptr ? pProduct->GetSettings() : nullptr;
}

// An integer that is absent, of another type or without a value reads as 0.
LONG IntegerOf(SettingsRepository* pSettings, DWORD dwId) {
    return pSettings != nullptr ? pSettings->GetIntegerValue(dwId) : 0;
}

// A missing text counts as empty.
const char* TextOf(SettingsRepository* pSettings, DWORD dwId) {
    const char* pchText = pSettings != nullptr ? pSettings->GetStringValue(dwId) : nullptr;
    return pchText != nullptr ? pchText : "";
}

// The buffer must hold kRowTextSize characters. "Editor" and "2.0" give "Editor 2.0"; an empty
// version leaves the separating space at the end.
void FormatRowText(char* pchBuffer, const char* pchName, const char* pchVersion) {
    std::snprintf(pchBuffer, kRowTextSize, "%s %s", pchName, pchVersion);
}

// The runtime's printf does not take every length modifier of a 64-bit
// number, so the digits are made here.
void FormatDecimal(char (&szDigits)[kDigitsSize], uint64_t qwValue) {
    char szReversed[kDigitsSize];
    size_t cch = 0;
    do {
        szReversed[cch++] = static_cast<char>('0' + qwValue % 10);
        qwValue /= 10;
    } while (qwValue != 0);
    for (size_t i = 0; i < cch; ++i) {
        szDigits[i] = szReversed[cch - 1 - i];
    }
    szDigits[cch] = '\0';
}

// The module's text for the entry, or the built-in one where it holds none.
void LoadText(HMODULE hModule, UINT uId, char* pchBuffer, int cchBuffer, const char* pchBuiltIn) {
    if (hModule == nullptr || LoadStringA(hModule, uId, pchBuffer, cchBuffer) <= 0) {
        CopyBounded(pchBuffer, static_cast<size_t>(cchBuffer), pchBuiltIn);
    }
}

bool IsSeparator(char ch) {
    return ch == '\\' || ch == '/';
}

// The path made whole, then cut back a part at a time until it names a
// directory that exists: where a destination not yet made will be.
bool NearestExistingDirectory(const char* pchPath, char (&szDirectory)[MAX_PATH]) {
    DWORD cchFull = GetFullPathNameA(pchPath, MAX_PATH, szDirectory, nullptr);
    if (cchFull == 0 || cchFull >= MAX_PATH) {
        return false;
    }
    for (;;) {
        DWORD dwAttributes = GetFileAttributesA(szDirectory);
        if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return true;
        }
        // Walked by character, since a double-byte character's second byte may be a backslash.
        char* pchLast = nullptr;
        char* pchEnd = szDirectory;
        for (; *pchEnd != '\0'; pchEnd = CharNextA(pchEnd)) {
            if (IsSeparator(*pchEnd)) {
                pchLast = pchEnd;
            }
        }
        if (pchLast == nullptr) {
            return false;
        }
        // "C:\a\b" becomes "C:\a\", then "C:\a", then "C:\".
        if (pchLast + 1 == pchEnd) {
            *pchLast = '\0';
        } else {
            pchLast[1] = '\0';
        }
    }
}

}  // namespace

SelProductsDlg::SelProductsDlg(const char* pchIsUserDll, HWND hwndParentIn, const char* pchCaptionIn, DWORD dwBitmapId,
                               HINSTANCE hInitAppInstance, BOOL bModalIn, SelProductsParam* pParameterIn)
    : KavoriDialog(pchIsUserDll, kDialogId, SelProductsDlgProc, hwndParentIn, pchCaptionIn, dwBitmapId,
                   hInitAppInstance, bModalIn, pParameterIn),
      hFocusBrush(CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT))),
      hGrayPen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_GRAYTEXT))),
      hTextPen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT))) {
    LoadTexts();
}

void SelProductsDlg::LoadTexts() {
    HMODULE hModule = GetUserModule();
    LoadText(hModule, kCommonRowString, szCommonRowText, sizeof(szCommonRowText), kCommonRowText);
    LoadText(hModule, kSizeUnitString, szSizeUnit, sizeof(szSizeUnit), kSizeUnit);
}

void SelProductsDlg::FormatSize(char* pchBuffer, size_t cchBuffer, uint64_t qwBytes) const {
    char szDigits[kDigitsSize];
    FormatDecimal(szDigits, qwBytes >> 10);
    // The unit is the module's text, never a format.
    std::snprintf(pchBuffer, cchBuffer, "%s%s", szDigits, szSizeUnit);
}

void SelProductsDlg::CancelCurrentPage() {
    if (g_pCurrentPage != nullptr && !g_pCurrentPage->IsEnded()) {
        g_pCurrentPage->OnCancel();
    }
}

SelProductsDlg::~SelProductsDlg() {
    // Messages that arrive once the page is gone must not reach it. The frame
    // destroys a window still open only after this, so the page detaches
    // itself first.
    if (g_pCurrentPage == this) {
        g_pCurrentPage = nullptr;
    }
    if (hwndDlg != nullptr) {
        DestroyWindow(hwndDlg);
        hwndDlg = nullptr;
    }
}

SelProductsParam* SelProductsDlg::ParamOrWarn() const {
    SelProductsParam* pParam = Param();
    if (pParam == nullptr) {
        TraceLog::Print(kPrintWarning, 0, "%s", "pParameter is NULL.\n");
    }
    return pParam;
}

int SelProductsDlg::InitControls() {
    TracedCall call("SelProductsDlg::InitControls");
    if (hwndDlg == nullptr) {
        TraceLog::Print(kPrintWarning, 0, "%s", "hwndDlg is NULL.\n");
        return 0;
    }
    SelProductsParam* pParam = ParamOrWarn();
    if (pParam == nullptr) {
        return 0;
    }
    SendDlgItemMessageA(hwndDlg, kListControl, LB_RESETCONTENT, 0, 0);
    nRows = 0;
    ProductsList* pList = pParam->pProductsList;
    bCommonRow = pList != nullptr && pList->NotInstalledUninstallableProductExists();
    if (bCommonRow) {
        aRowProduct[0] = kCommonRow;
        SendDlgItemMessageA(hwndDlg, kListControl, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szCommonRowText));
        SendDlgItemMessageA(hwndDlg, kListControl, LB_SETSEL, TRUE, 0);
        nRows = 1;
    }
    DWORD dwCount = pList != nullptr ? pList->GetProductsCount() : 0;
    for (DWORD i = 0; i < dwCount && nRows < aRowProduct.size(); ++i) {
        SettingsRepository* pSettings = SettingsOf(pList->GetProduct(i));
        if (IntegerOf(pSettings, KAVORI_PRODUCT_ATTR_Installed) != 0 ||
            IntegerOf(pSettings, KAVORI_PRODUCT_Hidden) != 0) {
            continue;
        }
        aRowProduct[nRows] = static_cast<LONG>(i);
        char szRow[kRowTextSize];
        FormatRowText(szRow, TextOf(pSettings, KAVORI_PRODUCT_DisplayName),
                      TextOf(pSettings, KAVORI_PRODUCT_ProductVersion));
        SendDlgItemMessageA(hwndDlg, kListControl, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szRow));
        BOOL bSelected = IntegerOf(pSettings, KAVORI_PRODUCT_ATTR_Selected) != 0;
        SendDlgItemMessageA(hwndDlg, kListControl, LB_SETSEL, bSelected, nRows);
        ++nRows;
    }
    UpdateTotalSize();
    UpdateNextButton();
    UpdateFreeSpace();
    return 1;
}

void SelProductsDlg::UpdateFreeSpace() {
    HWND hwndFreeSpace = GetDlgItem(hwndDlg, kFreeSpaceControl);
    SelProductsParam* pParam = Param();
    if (hwndFreeSpace == nullptr || pParam == nullptr) {
        return;
    }
    // Without a destination, or where it cannot be measured, the template's
    // text stays: the installer's own check decides.
    const char* pchDestination = TextOf(pParam->pGeneralSettings, KAVORI_GENERAL_DestinationDir);
    if (*pchDestination == '\0') {
        return;
    }
    char szDirectory[MAX_PATH];
    ULARGE_INTEGER freeBytes = {};
    if (!NearestExistingDirectory(pchDestination, szDirectory) ||
        !GetDiskFreeSpaceExA(szDirectory, &freeBytes, nullptr, nullptr)) {
        TraceLog::Print(kPrintWarning, 0, "No free space known for [%s].\n", pchDestination);
        return;
    }
    char szFree[kTotalTextSize];
    FormatSize(szFree, sizeof(szFree), freeBytes.QuadPart);
    SetWindowTextA(hwndFreeSpace, szFree);
}

int SelProductsDlg::UpdateData() {
    // Every drawing of a row wrote its choice; rows the list box changed
    // without drawing them again are taken here.
    TracedCall call("SelProductsDlg::UpdateData");
    TakeChoiceFromList();
    return 1;
}

// A drawing tells the choice of the row drawn only: a selection that also
// changed rows not drawn again (an extended selection's click clears the rows
// scrolled out of view) would leave their products as they were, counted in
// the total and installed.
void SelProductsDlg::TakeChoiceFromList() {
    SelProductsParam* pParam = Param();
    HWND hwndList = hwndDlg != nullptr ? GetDlgItem(hwndDlg, kListControl) : nullptr;
    if (pParam == nullptr || pParam->pProductsList == nullptr || hwndList == nullptr) {
        return;
    }
    for (WORD nRow = 0; nRow < nRows; ++nRow) {
        if (aRowProduct[nRow] == kCommonRow) {
            continue;
        }
        SettingsRepository* pSettings =
            SettingsOf(pParam->pProductsList->GetProduct(static_cast<DWORD>(aRowProduct[nRow])));
        LRESULT nListed = SendMessageA(hwndList, LB_GETSEL, nRow, 0);
        if (pSettings != nullptr && nListed != LB_ERR && IntegerOf(pSettings, KAVORI_PRODUCT_MayBeDeselected) != 0) {
            pSettings->SetInteger(KAVORI_PRODUCT_ATTR_Selected, nListed > 0 ? 1 : 0);
        }
    }
}

int SelProductsDlg::DrawItem(HDC hdc, const RECT* pRect, UINT uRow, BOOL bSelected, BOOL bFocus) {
    if (hdc == nullptr || pRect == nullptr) {
        TraceLog::Print(kPrintWarning, 0, "%s", "Invalid argument.\n");
        return 0;
    }
    SelProductsParam* pParam = ParamOrWarn();
    if (pParam == nullptr) {
        return 0;
    }
    HBRUSH hWindowBrush = GetSysColorBrush(COLOR_WINDOW);
    if (uRow >= nRows || IsEnded()) {
        // A list box asks for a row it does not have when it is empty and
        // has the focus: the request names no product. A page that has
        // ended may have lost its products already.
        FillRect(hdc, pRect, hWindowBrush);
        return 1;
    }
    bool bProductRow = aRowProduct[uRow] != kCommonRow;
    const char* pchName = szCommonRowText;
    const char* pchVersion = "";
    DWORD dwSize = 0;
    BOOL bMarked = FALSE;
    BOOL bDeselectable = FALSE;
    SettingsRepository* pSettings = nullptr;
    if (bProductRow) {
        Product* pProduct = pParam->pProductsList != nullptr
                                ? pParam->pProductsList->GetProduct(static_cast<DWORD>(aRowProduct[uRow]))
                                : nullptr;
        if (pProduct == nullptr) {
            TraceLog::Print(kPrintWarning, 0, "%s", "pGetProduct returned NULL.\n");
            return 0;
        }
        pSettings = pProduct->GetSettings();
        pchName = TextOf(pSettings, KAVORI_PRODUCT_DisplayName);
        pchVersion = TextOf(pSettings, KAVORI_PRODUCT_ProductVersion);
        dwSize = static_cast<DWORD>(IntegerOf(pSettings, KAVORI_PRODUCT_ATTR_InstallSize));
        bMarked = IntegerOf(pSettings, KAVORI_PRODUCT_ATTR_Selected) != 0;
        bDeselectable = IntegerOf(pSettings, KAVORI_PRODUCT_MayBeDeselected) != 0;
    } else {
        dwSize = GetCommonComponentsSize();
        bMarked = dwSize != 0;
    }

    // The box is square and follows the row height.
    LONG nSide = (pRect->bottom - pRect->top) - 4;
    RECT box = {pRect->left + 4, pRect->top + 2, 0, 0};
    box.right = box.left + nSide;
    box.bottom = box.top + nSide;
    RECT textRect = {box.right + 5, pRect->top, pRect->right - 4, pRect->bottom};

    // The system's window colours, so that the rows follow a high-contrast
    // or dark theme; in the standard one they are white and black.
    FillRect(hdc, pRect, bFocus ? hFocusBrush.get() : hWindowBrush);
    // Selected back in reverse order when these go: the brush, then the pen.
    SelectedObject pen(hdc, bDeselectable ? hTextPen.get() : hGrayPen.get());
    SelectedObject brush(hdc, hWindowBrush);
    Rectangle(hdc, box.left, box.top, box.right, box.bottom);

    if (bDeselectable) {
        pSettings->SetInteger(KAVORI_PRODUCT_ATTR_Selected, bSelected ? 1 : 0);
        if (bMarked != (bSelected ? TRUE : FALSE)) {
            TakeChoiceFromList();
        }
        bMarked = bSelected ? TRUE : FALSE;
    } else {
        ListAsMarked(uRow, bMarked);
    }
    if (bMarked) {
        MoveToEx(hdc, box.left + 1, box.top + 1, nullptr);
        LineTo(hdc, box.right - 1, box.bottom - 1);
        MoveToEx(hdc, box.left + 1, box.bottom - 1, nullptr);
        LineTo(hdc, box.right - 1, box.top + 1);
    }

    COLORREF crText = GetSysColor(COLOR_WINDOWTEXT);
    if (!bDeselectable) {
        crText = GetSysColor(COLOR_GRAYTEXT);
    } else if (bFocus) {
        crText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    // The list box draws its own parts with the context after this row.
    COLORREF crPreviousText = SetTextColor(hdc, crText);
    int nPreviousMode = SetBkMode(hdc, TRANSPARENT);

    // Names are data, not labels: an "&" in one is drawn, not taken as a mnemonic.
    char szText[kRowTextSize];
    FormatRowText(szText, pchName, pchVersion);
    char szSize[kTotalTextSize];
    FormatSize(szSize, sizeof(szSize), dwSize);
    // The size is always whole; a name too long for the space left of it
    // ends with an ellipsis, a space's width before the size.
    RECT sizeRect = textRect;
    DrawTextA(hdc, szSize, -1, &sizeRect, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    SIZE space = {};
    GetTextExtentPoint32A(hdc, " ", 1, &space);
    RECT nameRect = textRect;
    nameRect.right = textRect.right - (sizeRect.right - sizeRect.left) - space.cx;
    if (nameRect.right > nameRect.left) {
        DrawTextA(hdc, szText, -1, &nameRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    DrawTextA(hdc, szSize, -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    if (crPreviousText != CLR_INVALID) {
        SetTextColor(hdc, crPreviousText);
    }
    if (nPreviousMode != 0) {
        SetBkMode(hdc, nPreviousMode);
    }

    if (bProductRow && bCommonRow) {
        // The common row's mark and size follow the products' selection. A
        // list box clips its context to the rows it repaints; where that
        // leaves out the common row, drawing it here would change nothing on
        // the screen, so the list box is asked to repaint it instead.
        HWND hwndList = GetDlgItem(hwndDlg, kListControl);
        RECT commonRect;
        if (SendMessageA(hwndList, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&commonRect)) != LB_ERR) {
            if (RectVisible(hdc, &commonRect)) {
                DrawItem(hdc, &commonRect, 0, FALSE, FALSE);
            } else {
                InvalidateRect(hwndList, &commonRect, FALSE);
            }
        }
    }
    UpdateTotalSize();
    UpdateNextButton();
    return 1;
}

// What the list box reports as selected (to a screen reader, to a test) is
// what the row shows: a click or a key on a row the user may not change, or
// on the common row, leaves the list box's state the opposite of the mark
// until it is put back. The list box then draws the row again, alike.
void SelProductsDlg::ListAsMarked(UINT uRow, BOOL bMarked) {
    HWND hwndList = GetDlgItem(hwndDlg, kListControl);
    if (hwndList == nullptr) {
        return;
    }
    BOOL bListed = SendMessageA(hwndList, LB_GETSEL, uRow, 0) > 0 ? TRUE : FALSE;
    if (bListed != bMarked) {
        // The caret stays on the row the user is at, which the change may move.
        LRESULT nCaret = SendMessageA(hwndList, LB_GETCARETINDEX, 0, 0);
        SendMessageA(hwndList, LB_SETSEL, bMarked, static_cast<LPARAM>(uRow));
        if (nCaret != LB_ERR && SendMessageA(hwndList, LB_GETCARETINDEX, 0, 0) != nCaret) {
            SendMessageA(hwndList, LB_SETCARETINDEX, static_cast<WPARAM>(nCaret), TRUE);
        }
    }
}

// Returns the stored size as soon as one selected product names an uninstall DLL, so two such
// products still count the common components once. It looks at all products of the list, those
// without a row included. Without parameters or such a product the answer is 0.
DWORD SelProductsDlg::GetCommonComponentsSize() {
    SelProductsParam* pParam = ParamOrWarn();
    if (pParam == nullptr) {
        return 0;
    }
    ProductsList* pList = pParam->pProductsList;
    DWORD dwCount = pList != nullptr ? pList->GetProductsCount() : 0;
    for (DWORD i = 0; i < dwCount; ++i) {
        SettingsRepository* pSettings = SettingsOf(pList->GetProduct(i));
        if (IntegerOf(pSettings, KAVORI_PRODUCT_ATTR_Selected) != 0 &&
            *TextOf(pSettings, KAVORI_PRODUCT_UnInstDLL) != '\0') {
            return static_cast<DWORD>(IntegerOf(pParam->pGeneralSettings, KAVORI_GENERAL_ATTR_CommonComponentsSize));
        }
    }
    return 0;
}

uint64_t SelProductsDlg::GetTotalSize() {
    SelProductsParam* pParam = Param();
    if (pParam == nullptr) {
        return 0;
    }
    ProductsList* pList = pParam->pProductsList;
    DWORD dwCount = pList != nullptr ? pList->GetProductsCount() : 0;
    // Each size is a 32-bit count of bytes; their sum is not.
    uint64_t qwTotal = 0;
    for (DWORD i = 0; i < dwCount; ++i) {
        SettingsRepository* pSettings = SettingsOf(pList->GetProduct(i));
        if (IntegerOf(pSettings, KAVORI_PRODUCT_ATTR_Selected) != 0) {
            qwTotal += static_cast<DWORD>(IntegerOf(pSettings, KAVORI_PRODUCT_ATTR_InstallSize));
        }
    }
    if (bCommonRow) {
        qwTotal += GetCommonComponentsSize();
    }
    return qwTotal;
}

int SelProductsDlg::UpdateTotalSize() {
    if (ParamOrWarn() == nullptr) {
        return 0;
    }
    char szTotal[kTotalTextSize];
    FormatSize(szTotal, sizeof(szTotal), GetTotalSize());
    SetDlgItemTextA(hwndDlg, kTotalControl, szTotal);
    return 1;
}

// Looks through the rows rather than the whole list, unlike UpdateTotalSize: a selected product
// that is hidden or installed adds to the total but does not enable Next.
int SelProductsDlg::UpdateNextButton() {
    SelProductsParam* pParam = ParamOrWarn();
    if (pParam == nullptr) {
        return 0;
    }
    BOOL bAnySelected = FALSE;
    for (WORD nRow = 0; nRow < nRows && !bAnySelected; ++nRow) {
        if (aRowProduct[nRow] == kCommonRow || pParam->pProductsList == nullptr) {
            continue;
        }
        Product* pProduct = pParam->pProductsList->GetProduct(static_cast<DWORD>(aRowProduct[nRow]));
        bAnySelected = IntegerOf(SettingsOf(pProduct), KAVORI_PRODUCT_ATTR_Selected) != 0;
    }
    EnableWindow(GetDlgItem(hwndDlg, IDOK), bAnySelected);
    return 1;
}

// Returns TRUE for what the page has handled and FALSE to leave the message to the dialog's
// default handling.
INT_PTR CALLBACK SelProductsDlgProc(HWND /*hwndDlg*/, UINT uMessage, WPARAM wParam, LPARAM lParam) {
    if (uMessage == WM_INITDIALOG) {
        // The lParam is the object ShowDialog handed to the creation call. Returning TRUE lets the
        // system set the initial focus.
        g_pCurrentPage = reinterpret_cast<SelProductsDlg*>(lParam);
        return TRUE;
    }
    // Messages that come before the page is set (the font, for one) or after
    // it is gone have no page to go to.
    SelProductsDlg* pPage = g_pCurrentPage;
    if (pPage == nullptr) {
        return FALSE;
    }
    switch (uMessage) {
        case WM_COMMAND:
            // The high word is the notification code, 0 for a button click. A list box selection
            // change has another code and stops here; the IDCANCEL command that FilterMessage
            // sends has 0 and goes on.
            if (HIWORD(wParam) != 0) {
                return FALSE;
            }
            switch (LOWORD(wParam)) {
                case IDOK:
                    pPage->OnNext();
                    return TRUE;
                case KavoriDialog::kResultBack:
                    pPage->OnBack();
                    return TRUE;
                case IDCANCEL:
                    pPage->OnCancel();
                    return TRUE;
                default:
                    return FALSE;
            }
        case WM_SYSCOMMAND:
            // Closing the page itself counts as Cancel, and TRUE keeps the default close from
            // running as well.
            if (wParam == SC_CLOSE) {
                pPage->OnCancel();
                return TRUE;
            }
            return FALSE;
        case WM_DRAWITEM: {
            const DRAWITEMSTRUCT* pItem = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (pItem == nullptr || pItem->CtlID != static_cast<UINT>(SelProductsDlg::kListControl)) {
                return FALSE;
            }
            // An empty list box sends item -1; the mask turns it into 65535, far above the 128
            // possible rows, so DrawItem takes its branch for a row that does not exist.
            pPage->DrawItem(pItem->hDC, &pItem->rcItem, pItem->itemID & 0xFFFF, (pItem->itemState & ODS_SELECTED) != 0,
                            (pItem->itemState & ODS_FOCUS) != 0);
            return TRUE;
        }
        default:
            return FALSE;
    }
}
