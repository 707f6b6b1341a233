// The selection page object itself, where the user cannot reach: rows the
// list box asks for that are not there, a page without its parameters, and
// messages that arrive once the page is gone.
#include "debug_output.h"
#include "dialog/memory_picture.h"
#include "dialog/page_suite.h"
#include "dialog/scripted_user.h"
#include "dialog/win32/sel_products_dlg.h"
#include "interface/process_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace {

const std::string kModule = PageSuite::ModulePath();

// A small picture to draw rows into.
class RowCanvas : public MemoryPicture {
public:
    RowCanvas() : MemoryPicture(120, 16) {}
    // The row is the whole picture, so after a draw All() speaks for every pixel the row covers.
    RECT Row() const { return Rect(); }
};

class SelectionPageObject : public ::testing::Test {
protected:
    void SetUp() override {
        // Links the library's process-wide objects, whose root scope is open.
        (void)TheModuleHandle();
    }

    // Parameters that exist but hold two null pointers; passing no parameters at all is a separate
    // case, tested below.
    SelProductsParam param = {nullptr, nullptr};
    const HINSTANCE hProgram = GetModuleHandleA(nullptr);
};

// The page answers 1 and paints the row white without a trace line, whatever the row number and
// with or without the focus.
TEST_F(SelectionPageObject, ARowThatIsNotThereIsDrawnWhiteAndReadsNothing) {
    // No row yet: a page that looked the row up would find product 0 in no list.
    SelProductsDlg page(kModule.c_str(), nullptr, nullptr, 101, hProgram, FALSE, &param);
    RowCanvas canvas;
    RECT rcRow = canvas.Row();
    for (UINT uRow : {0u, 1u, 127u, 128u, 0xFFFFu}) {
        for (BOOL bFocus : {FALSE, TRUE}) {
            SCOPED_TRACE("row " + std::to_string(uRow) + (bFocus ? " with the focus" : ""));
            // Black before each draw, so the white found afterwards comes from this call and not
            // from the one before.
            canvas.Fill(RGB(0, 0, 0));
            DebugOutputCapture output;
            EXPECT_EQ(1, page.DrawItem(canvas.Dc(), &rcRow, uRow, TRUE, bFocus));
            EXPECT_TRUE(canvas.All(RGB(255, 255, 255)));
            EXPECT_EQ("", output.Text());
        }
    }
}

// The counterpart of the test above: the answer is 0 and the canvas must stay black. Each case
// takes away one thing only, so the traced line shows which check refused the call.
TEST_F(SelectionPageObject, DrawingWithoutAContextARectangleOrParametersDrawsNothing) {
    RowCanvas canvas;
    RECT rcRow = canvas.Row();
    struct Case {
        const char* pchTitle;
        bool bContext;
        bool bRectangle;
        bool bParameters;
        const char* pchTrace;
    };
    // A missing context and a missing rectangle share one message; missing parameters have their
    // own.
    const Case cases[] = {
        {"no context", false, true, true, "2\tInvalid argument.\n"},
        {"no rectangle", true, false, true, "2\tInvalid argument.\n"},
        {"no parameters", true, true, false, "2\tpParameter is NULL.\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.pchTitle);
        SelProductsDlg page(kModule.c_str(), nullptr, nullptr, 101, hProgram, FALSE,
                            test.bParameters ? &param : nullptr);
        canvas.Fill(RGB(0, 0, 0));
        DebugOutputCapture output;
        EXPECT_EQ(0, page.DrawItem(test.bContext ? canvas.Dc() : nullptr, test.bRectangle ? &rcRow : nullptr, 200,
                                   FALSE, FALSE));
        EXPECT_TRUE(canvas.All(RGB(0, 0, 0)));
        EXPECT_EQ(test.pchTrace, output.Text());
    }
}

TEST_F(SelectionPageObject, WithoutParametersThePageStillShowsWithAnEmptyList) {
    DebugOutputCapture output;
    // Holds a row at the start, so finding it empty later proves that the step ran and read an
    // empty list. bNext starts as false for the same reason.
    std::vector<std::string> rows = {"not read"};
    bool bNext = false;
    {
        // The capture surrounds this block, so it takes in the page's output from construction to
        // destruction. With TRUE, ShowDialog comes back with the page's result, here 2 for Cancel.
        SelProductsDlg page(kModule.c_str(), nullptr, nullptr, 101, hProgram, TRUE, nullptr);
        ScriptedUser user({[&](HWND hwndPage) {
                               rows = RowTexts(hwndPage);
                               bNext = NextEnabled(hwndPage);
                           },
                           UserClicks(kCancelId)});
        EXPECT_EQ(2, page.ShowDialog());
        // Both steps ran; the page did not end before the list was read.
        EXPECT_EQ(0u, user.StepsLeft());
    }
    EXPECT_TRUE(rows.empty());
    // As the template leaves it.
    EXPECT_TRUE(bNext);
    std::vector<std::string> lines = output.Lines();
    std::vector<std::string> fill = {"1\t   { SelProductsDlg::InitControls()\n", "2\t      pParameter is NULL.\n",
                                     "1\t   } SelProductsDlg::InitControls()\n"};
    // The three lines must follow one another directly, indentation included, but other output may
    // stand before and after them.
    EXPECT_NE(lines.end(), std::search(lines.begin(), lines.end(), fill.begin(), fill.end())) << output.Text();
}

// Calls the dialog procedure directly with one message per case and checks its answer, whether the
// page ended and with what result.
TEST_F(SelectionPageObject, OnlyTheButtonsCommandsAndTheCloseCommandEndThePage) {
    struct Case {
        const char* pchTitle;
        UINT uMessage;
        WPARAM wParam;
        INT_PTR nAnswer;
        LONG nResult;  // 0: the page stays open
    };
    // A click has 0 in the high word of wParam, so Next with BN_DOUBLECLICKED there is a different
    // notification and leaves the page open. Windows uses the low four bits of a WM_SYSCOMMAND
    // value itself, and programs often mask them off; this page compares the whole value, so
    // SC_CLOSE | 2 does not close it.
    const Case cases[] = {
        {"Next", WM_COMMAND, MAKEWPARAM(IDOK, 0), TRUE, 1},
        {"Back", WM_COMMAND, MAKEWPARAM(12, 0), TRUE, 12},
        {"Cancel", WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), TRUE, 2},
        {"a notification from Next", WM_COMMAND, MAKEWPARAM(IDOK, BN_DOUBLECLICKED), FALSE, 0},
        {"the list's command", WM_COMMAND, MAKEWPARAM(kListId, 0), FALSE, 0},
        {"close", WM_SYSCOMMAND, SC_CLOSE, TRUE, 2},
        // The command is SC_CLOSE only as a whole.
        {"close with its low bits set", WM_SYSCOMMAND, SC_CLOSE | 2, FALSE, 0},
        {"minimise", WM_SYSCOMMAND, SC_MINIMIZE, FALSE, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.pchTitle);
        // A new page for each case, since several of the messages end it.
        SelProductsDlg page(kModule.c_str(), nullptr, nullptr, 101, hProgram, FALSE, &param);
        // With FALSE, ShowDialog returns 0 at once and leaves the window open, which gives the
        // procedure a window to be called with.
        ASSERT_EQ(0, page.ShowDialog());
        EXPECT_EQ(test.nAnswer, SelProductsDlgProc(page.GetWindow(), test.uMessage, test.wParam, 0));
        EXPECT_EQ(test.nResult != 0, page.IsEnded() != FALSE);
        EXPECT_EQ(test.nResult, page.GetResult());
    }
}

TEST_F(SelectionPageObject, MessagesAfterThePageIsGoneReachNoPage) {
    // The caller's next page object often stands where the last one stood, as
    // the automatic object of the next showing does: a message that reached
    // the last page would reach that one, built but not yet shown.
    alignas(SelProductsDlg) unsigned char abPlace[sizeof(SelProductsDlg)];
    // Shown and cancelled for real, so the dialog procedure has served a page at this address
    // before the messages below are sent.
    SelProductsDlg* pShown =
        new (abPlace) SelProductsDlg(kModule.c_str(), nullptr, nullptr, 101, hProgram, TRUE, &param);
    {
        ScriptedUser user({UserClicks(kCancelId)});
        EXPECT_EQ(2, pShown->ShowDialog());
    }
    // Placement new has no matching delete: the destructor is called by hand, and before the next
    // page is built in the same bytes.
    pShown->~SelProductsDlg();
    // Never shown, so any change to it below could only come from a message that went astray.
    SelProductsDlg* pNext =
        new (abPlace) SelProductsDlg(kModule.c_str(), nullptr, nullptr, 101, hProgram, FALSE, &param);

    RowCanvas canvas;
    // A complete request to draw on a real canvas: if a page did answer it, the black pixels would
    // change. The item and the canvas must outlive the loop, as the case holds only a pointer.
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_LISTBOX;
    item.CtlID = kListId;
    item.hDC = canvas.Dc();
    item.rcItem = canvas.Row();
    struct Case {
        const char* pchTitle;
        UINT uMessage;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Case cases[] = {
        {"Next", WM_COMMAND, IDOK, 0},
        {"Back", WM_COMMAND, 12, 0},
        {"Cancel", WM_COMMAND, IDCANCEL, 0},
        {"close", WM_SYSCOMMAND, SC_CLOSE, 0},
        {"a row to draw", WM_DRAWITEM, kListId, reinterpret_cast<LPARAM>(&item)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.pchTitle);
        canvas.Fill(RGB(0, 0, 0));
        DebugOutputCapture output;
        // No window goes with the message, and the answer must be FALSE. The three checks after it
        // look for the traces a page would leave: output, pixels, or pNext ended.
        EXPECT_EQ(FALSE, SelProductsDlgProc(nullptr, test.uMessage, test.wParam, test.lParam));
        EXPECT_EQ("", output.Text());
        EXPECT_TRUE(canvas.All(RGB(0, 0, 0)));
        EXPECT_FALSE(pNext->IsEnded());
    }
    // The byte array destroys nothing by itself. The checks above are EXPECTs, which do not leave
    // the test, so a failed one still gets here.
    pNext->~SelProductsDlg();
}

}  // namespace
