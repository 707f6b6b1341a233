#include "dialog/page_seen.h"

#include "dialog/list_picture.h"
#include "dialog/scripted_user.h"

#include <gtest/gtest.h>

void ExpectPage(HWND hwndPage, const PageSeen& seen) {
    std::vector<std::string> texts;
    for (const RowSeen& row : seen.rows) {
        texts.push_back(row.text);
    }
    EXPECT_EQ(texts, RowTexts(hwndPage));
    EXPECT_EQ(seen.total, TotalText(hwndPage));
    EXPECT_EQ(seen.bNext, NextEnabled(hwndPage));

    HWND hwndList = GetDlgItem(hwndPage, kListId);
    // Only the list with the keyboard focus shows its focused row.
    EXPECT_EQ(hwndList, GetFocus());
    int nFocus = FocusRow(hwndPage);
    if (seen.nFocus != kFocusAtCaret) {
        EXPECT_EQ(seen.nFocus, nFocus);
    }
    ListPicture picture(hwndList);
    const COLORREF crGrey = GetSysColor(COLOR_GRAYTEXT);
    // White and black in the standard colours.
    const COLORREF crWindow = GetSysColor(COLOR_WINDOW);
    const COLORREF crWindowText = GetSysColor(COLOR_WINDOWTEXT);
    for (size_t i = 0; i < seen.rows.size() && i < texts.size(); ++i) {
        const RowSeen& row = seen.rows[i];
        int nRow = static_cast<int>(i);
        SCOPED_TRACE("row " + std::to_string(i) + " \"" + row.text + "\"");
        bool bFocus = nRow == nFocus;
        EXPECT_EQ(ColourName(bFocus ? GetSysColor(COLOR_HIGHLIGHT) : crWindow), ColourName(picture.Background(nRow)))
            << "background";
        EXPECT_EQ(ColourName(row.bFixed ? crGrey : crWindowText), ColourName(picture.BoxInk(nRow))) << "box";
        if (row.bMarked) {
            EXPECT_TRUE(picture.BoxCrossed(nRow)) << "no cross in a marked box";
        } else {
            EXPECT_TRUE(picture.BoxEmpty(nRow)) << "something in an unmarked box";
        }
        COLORREF crText = row.bFixed ? crGrey : bFocus ? GetSysColor(COLOR_HIGHLIGHTTEXT) : crWindowText;
        EXPECT_EQ(ColourName(crText), ColourName(picture.TextInk(nRow))) << "text";
        EXPECT_TRUE(picture.TextLooksLike(nRow, row.text, row.size, crText))
            << "the row does not show \"" << row.text << "\" and \"" << row.size << "\"";
        // What a screen reader is told is what the row shows.
        EXPECT_EQ(row.bMarked, SendMessageA(hwndList, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
            << "the list box reports the row's selection otherwise than its mark";
    }
    // Nothing is drawn below the rows. An empty list box with the focus
    // draws a focus rectangle of its own where the first row would be.
    RECT rcClient = {};
    GetClientRect(hwndList, &rcClient);
    RECT rcEmpty = {0, 0, rcClient.right, rcClient.bottom};
    if (seen.rows.empty()) {
        LONG nRowHeight = static_cast<LONG>(SendMessageA(hwndList, LB_GETITEMHEIGHT, 0, 0));
        RECT rcFirst = {1, 1, rcClient.right - 1, nRowHeight - 1};
        RECT rcInk = picture.InkBounds(rcFirst, crWindow);
        EXPECT_TRUE(IsRectEmpty(&rcInk)) << "something drawn in the empty list, at " << rcInk.left << "," << rcInk.top;
        rcEmpty.top = nRowHeight;
    } else {
        rcEmpty.top = picture.RowRect(static_cast<int>(seen.rows.size()) - 1).bottom;
    }
    RECT rcInk = picture.InkBounds(rcEmpty, crWindow);
    EXPECT_TRUE(IsRectEmpty(&rcInk)) << "something drawn below the rows, at " << rcInk.left << "," << rcInk.top;
}
