// The product list as the user sees it: its client area copied into memory at
// one moment, and the parts of a row a user looks at.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Where a row's parts are, from the row rectangle alone: a square box that
// follows the row height, the text to its right. Right and bottom edges are
// exclusive, as GDI draws them.
struct RowGeometry {
    RECT rcRow;
    RECT rcBox;
    RECT rcText;
};
RowGeometry GeometryOf(const RECT& rcRow);

COLORREF White();
COLORREF Black();
// "rgb(r,g,b)", for failure messages.
std::string ColourName(COLORREF cr);

class ListPicture {
public:
    explicit ListPicture(HWND hwndList);

    COLORREF At(int x, int y) const;
    RECT RowRect(int nRow) const;
    RowGeometry Row(int nRow) const { return GeometryOf(RowRect(nRow)); }

    // A pixel of the row's margin, left of the box.
    COLORREF Background(int nRow) const;
    // The colour of the box's left edge, halfway down.
    COLORREF BoxInk(int nRow) const;
    // Both diagonals of the box drawn in the box's colour.
    bool BoxCrossed(int nRow) const;
    // Nothing but the window colour inside the box.
    bool BoxEmpty(int nRow) const;
    // The text pixel that differs most from the row's background: with or
    // without smoothing, a fully covered pixel has the text colour itself.
    COLORREF TextInk(int nRow) const;
    // The row's text area looks exactly as the system draws these two texts,
    // one aligned left and one right, in the list's font and the given colours.
    bool TextLooksLike(int nRow, const std::string& left, const std::string& right, COLORREF crInk) const;
    // The area looks exactly as the system draws the text aligned right in
    // the row's text rectangle, and nothing else, in the list's font.
    bool AreaLooksLike(int nRow, const RECT& rcArea, const std::string& right, COLORREF crInk) const;
    // The smallest rectangle holding every pixel of the area that is not the
    // background colour; empty when there is none.
    RECT InkBounds(const RECT& rcArea, COLORREF crBackground) const;

private:
    // The area looks exactly as draw makes it on the row's background, given
    // the row's text rectangle, in the list's font and the ink colour.
    bool LooksAsDrawn(int nRow, const RECT& rcArea, COLORREF crInk,
                      const std::function<void(HDC, const RECT&)>& draw) const;

    HWND hwndListBox;
    int cx = 0;
    int cy = 0;
    std::vector<COLORREF> aPixels;
};
