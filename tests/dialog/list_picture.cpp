#include "dialog/list_picture.h"

#include "dialog/memory_picture.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Sum of the three channel differences: 0 for equal colours, 765 between black and white.
int Distance(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}

// Both texts share one rectangle, so long ones would overlap. DT_NOPREFIX keeps an ampersand in a
// name from turning into an underline.
void DrawRowTexts(HDC hdc, RECT rcText, const std::string& left, const std::string& right) {
    DrawTextA(hdc, left.c_str(), -1, &rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    DrawTextA(hdc, right.c_str(), -1, &rcText, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
}

}  // namespace

// A row 0,0,200,20 gives a box side of 16, the box 4,2,20,18 and the text area 25,0,196,20.
RowGeometry GeometryOf(const RECT& rcRow) {
    LONG nSide = (rcRow.bottom - rcRow.top) - 4;
    RowGeometry geometry = {};
    geometry.rcRow = rcRow;
    geometry.rcBox = {rcRow.left + 4, rcRow.top + 2, rcRow.left + 4 + nSide, rcRow.top + 2 + nSide};
    geometry.rcText = {geometry.rcBox.right + 5, rcRow.top, rcRow.right - 4, rcRow.bottom};
    return geometry;
}

COLORREF White() {
    return RGB(255, 255, 255);
}

COLORREF Black() {
    return RGB(0, 0, 0);
}

std::string ColourName(COLORREF cr) {
    return "rgb(" + std::to_string(GetRValue(cr)) + "," + std::to_string(GetGValue(cr)) + "," +
           std::to_string(GetBValue(cr)) + ")";
}

ListPicture::ListPicture(HWND hwndList) : hwndListBox(hwndList) {
    RECT rcClient = {};
    GetClientRect(hwndList, &rcClient);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    cx = rcClient.right;
    cy = rcClient.bottom;
    MemoryPicture picture(cx, cy);
    HDC hdcList = GetDC(hwndList);
    BitBlt(picture.Dc(), 0, 0, cx, cy, hdcList, 0, 0, SRCCOPY);
    ReleaseDC(hwndList, hdcList);
    aPixels = picture.Pixels();
}

// CLR_INVALID has its top byte set and equals no RGB value, so a pixel outside the picture fails
// each comparison with a real colour.
COLORREF ListPicture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= cx || y >= cy) {
        return CLR_INVALID;
    }
    return aPixels[static_cast<size_t>(y) * cx + x];
}

RECT ListPicture::RowRect(int nRow) const {
    RECT rcRow = {};
    SendMessageA(hwndListBox, LB_GETITEMRECT, nRow, reinterpret_cast<LPARAM>(&rcRow));
    return rcRow;
}

// One pixel in from the corner, so a one-pixel frame along the row's edge is not what gets read.
COLORREF ListPicture::Background(int nRow) const {
    RECT rcRow = RowRect(nRow);
    return At(rcRow.left + 1, rcRow.top + 1);
}

COLORREF ListPicture::BoxInk(int nRow) const {
    RECT rcBox = Row(nRow).rcBox;
    return At(rcBox.left, (rcBox.top + rcBox.bottom) / 2);
}

bool ListPicture::BoxCrossed(int nRow) const {
    RECT rcBox = Row(nRow).rcBox;
    COLORREF crInk = BoxInk(nRow);
    // The lines run from one inner corner to the other; their end points are not drawn.
    LONG nSteps = (rcBox.right - rcBox.left) - 2;
    // The box 4,2,20,18 takes 14 steps: one line from (5,3) to (18,16), the other from (5,17) to
    // (18,4).
    for (LONG k = 0; k < nSteps; ++k) {
        if (At(rcBox.left + 1 + k, rcBox.top + 1 + k) != crInk ||
            At(rcBox.left + 1 + k, rcBox.bottom - 1 - k) != crInk) {
            return false;
        }
    }
    // A box too small to have an inside skips the loop and must not pass as crossed.
    return nSteps > 0;
}

bool ListPicture::BoxEmpty(int nRow) const {
    RECT rcBox = Row(nRow).rcBox;
    for (LONG y = rcBox.top + 1; y < rcBox.bottom - 1; ++y) {
        for (LONG x = rcBox.left + 1; x < rcBox.right - 1; ++x) {
            if (At(x, y) != GetSysColor(COLOR_WINDOW)) {
                return false;
            }
        }
    }
    return true;
}

COLORREF ListPicture::TextInk(int nRow) const {
    RowGeometry row = Row(nRow);
    COLORREF crBackground = Background(nRow);
    // Starting from the background means a row without text returns the background colour itself.
    COLORREF crInk = crBackground;
    for (LONG y = row.rcText.top; y < row.rcText.bottom; ++y) {
        for (LONG x = row.rcText.left; x < row.rcText.right; ++x) {
            if (Distance(At(x, y), crBackground) > Distance(crInk, crBackground)) {
                crInk = At(x, y);
            }
        }
    }
    return crInk;
}

bool ListPicture::LooksAsDrawn(int nRow, const RECT& rcArea, COLORREF crInk,
                               const std::function<void(HDC, const RECT&)>& draw) const {
    RowGeometry row = Row(nRow);
    MemoryPicture expected(cx, cy);
    HBRUSH hBrush = CreateSolidBrush(Background(nRow));
    FillRect(expected.Dc(), &row.rcRow, hBrush);
    DeleteObject(hBrush);
    HGDIOBJ hOldFont =
        SelectObject(expected.Dc(), reinterpret_cast<HGDIOBJ>(SendMessageA(hwndListBox, WM_GETFONT, 0, 0)));
    SetTextColor(expected.Dc(), crInk);
    SetBkMode(expected.Dc(), TRANSPARENT);
    draw(expected.Dc(), row.rcText);
    SelectObject(expected.Dc(), hOldFont);
    std::vector<COLORREF> pixels = expected.Pixels();
    for (LONG y = rcArea.top; y < rcArea.bottom; ++y) {
        for (LONG x = rcArea.left; x < rcArea.right; ++x) {
            if (At(x, y) != pixels[static_cast<size_t>(y) * cx + x]) {
                return false;
            }
        }
    }
    return true;
}

bool ListPicture::TextLooksLike(int nRow, const std::string& left, const std::string& right, COLORREF crInk) const {
    return LooksAsDrawn(nRow, Row(nRow).rcText, crInk,
                        [&](HDC hdc, const RECT& rcText) { DrawRowTexts(hdc, rcText, left, right); });
}

RECT ListPicture::InkBounds(const RECT& rcArea, COLORREF crBackground) const {
    // Starts inside out, so the first differing pixel sets all four edges: a single one at (7,5)
    // gives 7,5,8,6.
    RECT rcInk = {rcArea.right, rcArea.bottom, rcArea.left, rcArea.top};
    for (LONG y = rcArea.top; y < rcArea.bottom; ++y) {
        for (LONG x = rcArea.left; x < rcArea.right; ++x) {
            if (At(x, y) != crBackground) {
                rcInk.left = std::min(rcInk.left, x);
                rcInk.top = std::min(rcInk.top, y);
                rcInk.right = std::max(rcInk.right, x + 1);
                rcInk.bottom = std::max(rcInk.bottom, y + 1);
            }
        }
    }
    // Still inside out: no pixel differed.
    if (rcInk.left >= rcInk.right) {
        return {0, 0, 0, 0};
    }
    return rcInk;
}

bool ListPicture::AreaLooksLike(int nRow, const RECT& rcArea, const std::string& right, COLORREF crInk) const {
    return LooksAsDrawn(nRow, rcArea, crInk, [&](HDC hdc, const RECT& rcText) {
        RECT rcRight = rcText;
        DrawTextA(hdc, right.c_str(), -1, &rcRight, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    });
}
