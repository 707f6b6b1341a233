// What the user should see on the selection page at one moment, and the check
// that compares it with the page on the screen.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct RowSeen {
    std::string text;  // name and version, as the list keeps it and the row shows it
    std::string size;  // as the row shows it
    bool bMarked;
    bool bFixed;  // grey, and the user cannot change it
};

// The focus is where the list box put its caret.
constexpr int kFocusAtCaret = -2;

struct PageSeen {
    std::vector<RowSeen> rows;
    std::string total;
    bool bNext;
    int nFocus = kFocusAtCaret;
};

// The rows' texts, the total and Next from the controls; the focus from the
// list's caret; the background, box, cross and text of every row, and the
// empty space below the rows, from the list's pixels.
void ExpectPage(HWND hwndPage, const PageSeen& seen);
