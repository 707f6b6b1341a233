/*
 * Shows the page with two products, measures the second row from its pixels and passes the numbers
 * on through a text file. MeasurePageRowInto has a scripted user run Measure while the page is up,
 * write the file and then cancel. ReadRowGeometry reads the file back, so the keys and the order
 * of the numbers must change in both functions together.
 */
#include "dialog/page_geometry.h"

#include "dialog/list_picture.h"
#include "dialog/page_suite.h"
#include "dialog/scripted_user.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The row measured: unmarked, and without the focus, which stays on the
// marked first row.
constexpr int kRow = 1;
// These two must agree with the second product opened in MeasurePageRowInto, whose 4096 bytes show
// as 4 KB; otherwise bTextLooksRight comes out false.
const char kRowText[] = "Harbell Courier Mail 2.0.7";
const char kRowSize[] = "4 KB";

// Left, top, right, bottom: the order in which ReadRowGeometry takes them.
std::string RectText(const RECT& rc) {
    return std::to_string(rc.left) + " " + std::to_string(rc.top) + " " + std::to_string(rc.right) + " " +
           std::to_string(rc.bottom);
}

RowGeometryMeasured Measure(HWND hwndPage) {
    RowGeometryMeasured measured;
    HWND hwndList = GetDlgItem(hwndPage, kListId);
    ListPicture picture(hwndList);
    RECT rcRow = picture.RowRect(kRow);
    LONG nHeight = rcRow.bottom - rcRow.top;
    measured.rcRow = rcRow;
    // The box ends at most a row height from the row's left edge; the text
    // starts further right.
    measured.rcBoxInk = picture.InkBounds({rcRow.left, rcRow.top, rcRow.left + nHeight + 4, rcRow.bottom}, White());
    // Starting at the middle leaves out the name on the left, provided it is no wider than half
    // the row.
    measured.rcSizeInk =
        picture.InkBounds({(rcRow.left + rcRow.right) / 2, rcRow.top, rcRow.right, rcRow.bottom}, White());
    measured.bTextLooksRight = picture.TextLooksLike(kRow, kRowText, kRowSize, Black());
    HDC hdc = GetDC(hwndList);
    measured.nDpi = GetDeviceCaps(hdc, LOGPIXELSY);
    // Text metrics describe the font selected in the context, and one from GetDC does not start
    // with the list's font.
    HGDIOBJ hOld = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageA(hwndList, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(hdc, &metrics);
    measured.nFontHeight = metrics.tmHeight;
    SelectObject(hdc, hOld);
    ReleaseDC(hwndList, hdc);
    return measured;
}

}  // namespace

int MeasurePageRowInto(const char* pchFile) {
    PageSuite suite;
    suite.Open({MakeProduct("Harbell Ledger", "Harbell Ledger", "3.4", 2048, 1),
                MakeProduct("Harbell Courier", "Harbell Courier Mail", "2.0.7", 4096, 0)},
               0);
    // Gives up before showing anything; no file is written then.
    if (::testing::Test::HasFailure()) {
        return 1;
    }
    bool bWritten = false;
    // The steps run in order: the measuring needs the page still open, and the cancel ends it.
    ScriptedUser user({[&](HWND hwndPage) {
                           RowGeometryMeasured measured = Measure(hwndPage);
                           std::ofstream file(pchFile);
                           file << "dpi " << measured.nDpi << "\nrow " << RectText(measured.rcRow) << "\nbox "
                                << RectText(measured.rcBoxInk) << "\nsize " << RectText(measured.rcSizeInk) << "\nfont "
                                << measured.nFontHeight << "\nlooks " << measured.bTextLooksRight << "\n";
                           // False when the file could not be opened, which turns the exit code
                           // into 1.
                           bWritten = static_cast<bool>(file);
                       },
                       UserClicks(kCancelId)});
    int32_t nPageResult = 0;
    int32_t nResult = suite.Show("Harbell Setup", &nPageResult);
    return nResult == KAVORI_OK && nPageResult == KAVORI_PAGE_CANCEL && bWritten && !::testing::Test::HasFailure() ? 0
                                                                                                                   : 1;
}

// Keys may come in any order. An unknown key, or fewer than six fields as in an empty or absent
// file, gives false, and *pMeasured may then be partly filled.
bool ReadRowGeometry(const std::string& path, RowGeometryMeasured* pMeasured) {
    std::ifstream file(path);
    std::string key;
    int nFields = 0;
    while (file >> key) {
        RECT* pRect = key == "row"    ? &pMeasured->rcRow
                      : key == "box"  ? &pMeasured->rcBoxInk
                      : key == "size" ? &pMeasured->rcSizeInk
                                      : nullptr;
        if (pRect != nullptr) {
            file >> pRect->left >> pRect->top >> pRect->right >> pRect->bottom;
        } else if (key == "dpi") {
            file >> pMeasured->nDpi;
        } else if (key == "font") {
            file >> pMeasured->nFontHeight;
        } else if (key == "looks") {
            // Written as 0 or 1, which is what reading a bool expects.
            file >> pMeasured->bTextLooksRight;
        } else {
            return false;
        }
        ++nFields;
    }
    return nFields == 6;
}
