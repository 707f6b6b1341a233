/*
 * Opens a page with two products, measures its second row and its picture from the pixels on the
 * screen, and passes the figures to another process as a text file. MeasurePageRowInto runs in the
 * measuring process: a scripted user takes the measures while the page is up and then cancels it,
 * and the file is written once the page is gone. ReadRowGeometry turns that file back into the
 * same struct. Writer and reader share the key words and the order of the numbers behind each, so
 * both change together.
 */
#include "dialog/page_geometry.h"

#include "dialog/list_picture.h"
#include "dialog/page_picture.h"
#include "dialog/page_suite.h"
#include "dialog/scripted_user.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace {

// The row measured: unmarked, and without the focus, which stays on the
// marked first row.
constexpr int kRow = 1;
const char kRowText[] = "Harbell Courier Mail 2.0.7";
const char kRowSize[] = "4 KB";

std::string SizeText(const SIZE& size) {
    return std::to_string(size.cx) + " " + std::to_string(size.cy);
}

// A null handle, or one GetObject does not know, gives 0 by 0, so a control without a bitmap is
// written down as "0 0" and no step fails on it.
SIZE BitmapSize(HBITMAP hBitmap) {
    BITMAP info = {};
    if (hBitmap == nullptr || GetObjectA(hBitmap, sizeof(info), &info) == 0) {
        return {0, 0};
    }
    return {info.bmWidth, info.bmHeight};
}

// Each value is the DIB's own dword, with blue in the low byte, so results of this function
// compare with each other and not with RGB(). A bitmap that cannot be read gives an empty list.
std::vector<COLORREF> BitmapPixels(HBITMAP hBitmap) {
    SIZE size = BitmapSize(hBitmap);
    std::vector<COLORREF> aPixels(static_cast<size_t>(size.cx) * size.cy);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC hdc = GetDC(nullptr);
    if (aPixels.empty() ||
        GetDIBits(hdc, hBitmap, 0, static_cast<UINT>(size.cy), aPixels.data(), &info, DIB_RGB_COLORS) != size.cy) {
        aPixels.clear();
    }
    ReleaseDC(nullptr, hdc);
    return aPixels;
}

void MeasurePicture(HWND hwndPage, RowGeometryMeasured& measured) {
    HWND hwndPicture = GetDlgItem(hwndPage, kPictureId);
    RECT rcPicture = {};
    GetClientRect(hwndPicture, &rcPicture);
    measured.picture = {rcPicture.right, rcPicture.bottom};
    // The sample template's picture control: 80 by 172 dialog units.
    RECT rcTemplate = {0, 0, 80, 172};
    // Dialog units depend on the dialog's font, so the page itself converts them: with base units
    // of 8 by 16 pixels this gives 80 * 8 / 4 = 160 by 172 * 16 / 8 = 344.
    MapDialogRect(hwndPage, &rcTemplate);
    measured.pictureTemplate = {rcTemplate.right, rcTemplate.bottom};
    // The handle stays the control's and is not deleted here, unlike the bitmap LoadBitmap makes
    // below.
    HBITMAP hShown = reinterpret_cast<HBITMAP>(SendMessageA(hwndPicture, STM_GETIMAGE, IMAGE_BITMAP, 0));
    measured.shownBitmap = BitmapSize(hShown);
    HMODULE hModule = LoadLibraryA(PageSuite::ModulePath().c_str());
    HBITMAP hModuleBitmap = LoadBitmapA(hModule, MAKEINTRESOURCEA(101));
    measured.moduleBitmap = BitmapSize(hModuleBitmap);
    const std::vector<COLORREF> aModule = BitmapPixels(hModuleBitmap);
    // Repeating pixels can only give colours the module's bitmap already has, so a single new one
    // proves blending: black and white enlarged smoothly bring in greys. With no bitmap shown the
    // loop does not run and the flag stays false.
    const std::set<COLORREF> moduleColours(aModule.begin(), aModule.end());
    for (COLORREF cr : BitmapPixels(hShown)) {
        if (moduleColours.count(cr) == 0) {
            measured.bPictureSmooth = true;
            break;
        }
    }
    DeleteObject(hModuleBitmap);
    FreeLibrary(hModule);
}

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
    measured.rcSizeInk =
        picture.InkBounds({(rcRow.left + rcRow.right) / 2, rcRow.top, rcRow.right, rcRow.bottom}, White());
    measured.bTextLooksRight = picture.TextLooksLike(kRow, kRowText, kRowSize, Black());
    HDC hdc = GetDC(hwndList);
    measured.nDpi = GetDeviceCaps(hdc, LOGPIXELSY);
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
    if (::testing::Test::HasFailure()) {
        return 1;
    }
    RowGeometryMeasured measured;
    HGDIOBJ hShown = nullptr;
    // Made before Show, since Show does not return until a step has closed the page. The steps
    // write to the locals above, which are declared first and so outlive the user.
    ScriptedUser user({[&](HWND hwndPage) {
                           measured = Measure(hwndPage);
                           MeasurePicture(hwndPage, measured);
                           SavePagePicture(hwndPage, ("dpi-" + std::to_string(measured.nDpi)).c_str());
                           hShown = reinterpret_cast<HGDIOBJ>(
                               SendDlgItemMessageA(hwndPage, kPictureId, STM_GETIMAGE, IMAGE_BITMAP, 0));
                       },
                       UserClicks(kCancelId)});
    int32_t nPageResult = 0;
    int32_t nResult = suite.Show("Harbell Setup", &nPageResult);
    // Asked after Show has returned: GetObjectType gives 0 for a handle that is no longer an
    // object. A null handle would give 0 as well, so it is ruled out first.
    measured.bPictureDeleted = hShown != nullptr && GetObjectType(hShown) == 0;
    std::ofstream file(pchFile);
    file << "dpi " << measured.nDpi << "\nrow " << RectText(measured.rcRow) << "\nbox " << RectText(measured.rcBoxInk)
         << "\nsize " << RectText(measured.rcSizeInk) << "\nfont " << measured.nFontHeight << "\nlooks "
         << measured.bTextLooksRight << "\npicture " << SizeText(measured.picture) << "\ntemplate "
         << SizeText(measured.pictureTemplate) << "\nshown " << SizeText(measured.shownBitmap) << "\nmodule "
         << SizeText(measured.moduleBitmap) << "\nsmooth " << measured.bPictureSmooth << "\ndeleted "
         << measured.bPictureDeleted << "\n";
    bool bWritten = static_cast<bool>(file);
    return nResult == KAVORI_OK && nPageResult == KAVORI_PAGE_CANCEL && bWritten && !::testing::Test::HasFailure() ? 0
                                                                                                                   : 1;
}

// Takes the keys in whatever order they come. A file that cannot be opened gives no key at all,
// and an unknown key ends the reading at once; both give false, the latter with the fields before
// it already stored.
bool ReadRowGeometry(const std::string& path, RowGeometryMeasured* pMeasured) {
    std::ifstream file(path);
    std::string key;
    int nFields = 0;
    while (file >> key) {
        RECT* pRect = key == "row"    ? &pMeasured->rcRow
                      : key == "box"  ? &pMeasured->rcBoxInk
                      : key == "size" ? &pMeasured->rcSizeInk
                                      : nullptr;
        SIZE* pSize = key == "picture"    ? &pMeasured->picture
                      : key == "template" ? &pMeasured->pictureTemplate
                      : key == "shown"    ? &pMeasured->shownBitmap
                      : key == "module"   ? &pMeasured->moduleBitmap
                                          : nullptr;
        if (pRect != nullptr) {
            file >> pRect->left >> pRect->top >> pRect->right >> pRect->bottom;
        } else if (pSize != nullptr) {
            file >> pSize->cx >> pSize->cy;
        } else if (key == "smooth") {
            file >> pMeasured->bPictureSmooth;
        } else if (key == "deleted") {
            file >> pMeasured->bPictureDeleted;
        } else if (key == "dpi") {
            file >> pMeasured->nDpi;
        } else if (key == "font") {
            file >> pMeasured->nFontHeight;
        } else if (key == "looks") {
            file >> pMeasured->bTextLooksRight;
        } else {
            return false;
        }
        ++nFields;
    }
    return nFields == 12;
}
