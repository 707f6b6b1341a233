// The dialog frame with a page of the test's own: the resource module it uses
// and frees, the bitmap and caption, the close requests and quit messages its
// loop meets, the showings that cannot happen, and non-modal use.
#include "debug_output.h"
#include "dialog/page_suite.h"
#include "dialog/scripted_user.h"
#include "dialog/test_page.h"
#include "dialog/window_census.h"
#include "interface/process_objects.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The same string loads the module, looks it up by handle and stands in the expected scope lines,
// so its spelling must match what the frame is given.
const std::string kModule = PageSuite::ModulePath();

// GetModuleHandleA adds no reference, so asking does not disturb the count these tests are about.
bool ModuleLoaded() {
    return GetModuleHandleA(kModule.c_str()) != nullptr;
}

// The handle returned still belongs to the page, so callers must not delete it. It is null when
// the picture control has no bitmap.
HBITMAP PictureOf(HWND hwndPage) {
    return reinterpret_cast<HBITMAP>(SendDlgItemMessageA(hwndPage, kPictureId, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

// The buffer starts zeroed, so a window without a caption gives an empty string. A caption longer
// than 127 characters would be cut.
std::string CaptionOf(HWND hwndPage) {
    char szCaption[128] = {};
    GetWindowTextA(hwndPage, szCaption, sizeof(szCaption));
    return szCaption;
}

class DialogFrame : public ::testing::Test {
protected:
    void SetUp() override {
        // Links the library's process-wide objects, whose root scope is open:
        // the frame traces as it does in the library.
        (void)TheModuleHandle();
    }
};

TEST_F(DialogFrame, UsesAModuleTheProcessHoldsAndFreesOnlyOneItLoadedItself) {
    // The first row must leave the module unloaded, because the second starts by asserting that it
    // is not there.
    for (bool bLoadedBefore : {true, false}) {
        SCOPED_TRACE(bLoadedBefore ? "loaded by the process" : "loaded by the frame");
        HMODULE hBefore = bLoadedBefore ? LoadLibraryA(kModule.c_str()) : nullptr;
        ASSERT_EQ(bLoadedBefore, ModuleLoaded());
        bool bLoadedWhileShown = false;
        {
            // The inner block ends the page's life before the module is checked again. In the
            // second row nothing but the page holds the module, so it must be gone by then.
            TestPage page(kModule.c_str(), 101, 101, nullptr, TRUE);
            // The steps run while ShowDialog is in its loop. The variables they capture must
            // therefore outlive that call, and StepsLeft at 0 shows that the page did not end
            // before the script did.
            ScriptedUser user({[&](HWND) { bLoadedWhileShown = ModuleLoaded(); }, UserClicks(kNextId)});
            EXPECT_EQ(1, page.ShowDialog());
            EXPECT_EQ(0u, user.StepsLeft());
        }
        EXPECT_TRUE(bLoadedWhileShown);
        if (bLoadedBefore) {
            EXPECT_EQ(hBefore, GetModuleHandleA(kModule.c_str()));
            // One release unloads it: the frame took no reference of its own.
            FreeLibrary(hBefore);
        }
        EXPECT_FALSE(ModuleLoaded());
    }
}

TEST_F(DialogFrame, ShowsThePageWithOrWithoutTheBitmapAndDeletesTheBitmapItLoaded) {
    struct Case {
        DWORD dwBitmapId;
        bool bPicture;
    };
    for (const Case& test : {Case{101, true}, Case{999, false}}) {
        SCOPED_TRACE("bitmap " + std::to_string(test.dwBitmapId));
        DebugOutputCapture output;
        HBITMAP hShown = nullptr;
        BITMAP shown = {};
        std::string failure;
        {
            TestPage page(kModule.c_str(), 101, test.dwBitmapId, nullptr, TRUE);
            ScriptedUser user({[&](HWND hwndPage) {
                                   EXPECT_TRUE(IsWindowVisible(hwndPage));
                                   hShown = PictureOf(hwndPage);
                                   GetObjectA(hShown, sizeof(shown), &shown);
                               },
                               UserClicks(kNextId)});
            EXPECT_EQ(1, page.ShowDialog());
            EXPECT_EQ(0u, user.StepsLeft());
            failure = page.GetFailure();
        }
        std::string trace = output.Text();
        if (test.bPicture) {
            // The module's own bitmap, as the system loads it.
            HMODULE hModule = LoadLibraryA(kModule.c_str());
            HBITMAP hExpected = LoadBitmapA(hModule, MAKEINTRESOURCEA(101));
            BITMAP expected = {};
            GetObjectA(hExpected, sizeof(expected), &expected);
            DeleteObject(hExpected);
            FreeLibrary(hModule);
            ASSERT_NE(nullptr, hShown);
            EXPECT_EQ(expected.bmWidth, shown.bmWidth);
            EXPECT_EQ(expected.bmHeight, shown.bmHeight);
            EXPECT_EQ(0u, GetObjectType(hShown)) << "the page's bitmap outlived the page";
            EXPECT_EQ(std::string::npos, trace.find("bitmap")) << trace;
            EXPECT_EQ("", failure);
        } else {
            EXPECT_EQ("The resource module [" + kModule + "] holds no bitmap 999 (system error 1814)", failure);
            EXPECT_EQ(nullptr, hShown);
            EXPECT_NE(std::string::npos,
                      trace.find("3\t   Can't load the specified bitmap.\n3\t   System error code: 1814.\n"))
                << trace;
        }
    }
}

TEST_F(DialogFrame, ACaptionReplacesTheTemplatesAndNoneKeepsIt) {
    struct Case {
        const char* pchCaption;
        const char* pchShown;
    };
    for (const Case& test : {Case{nullptr, "Harbell Setup"}, Case{"Tessivar Harbell 5.1", "Tessivar Harbell 5.1"}}) {
        SCOPED_TRACE(test.pchShown);
        std::string shown;
        TestPage page(kModule.c_str(), 101, 101, test.pchCaption, TRUE);
        ScriptedUser user({[&](HWND hwndPage) { shown = CaptionOf(hwndPage); }, UserClicks(kBackId)});
        // Back ends the page with 12, where Next gives 1 and a cancel gives 2.
        EXPECT_EQ(12, page.ShowDialog());
        EXPECT_EQ(test.pchShown, shown);
    }
}

TEST_F(DialogFrame, AParentsCloseRequestCancelsThePageAndLeavesTheParentAlone) {
    struct Case {
        const char* pchTitle;
        // A plain function pointer takes only lambdas without captures, so the parent comes in as
        // an argument.
        void (*pfnClose)(const ParentWindow& parent);
    };
    const Case cases[] = {
        {"click on the parent's close box", [](const ParentWindow& parent) { ClickAt(parent.CloseBox()); }},
        {"close command for the parent",
         [](const ParentWindow& parent) { PostMessageA(parent.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.pchTitle);
        ParentWindow parent;
        TestPage page(kModule.c_str(), 101, 101, nullptr, TRUE, parent.Handle());
        // One step is enough: the close request itself must end the page, and without that the
        // loop would have no other click to end it.
        ScriptedUser user({[&](HWND) { test.pfnClose(parent); }});
        EXPECT_EQ(2, page.ShowDialog());
        EXPECT_EQ(0u, user.StepsLeft());
        EXPECT_EQ(0, parent.CloseRequests());
        EXPECT_TRUE(IsWindow(parent.Handle()));
        // UpdateData runs once on a cancel too, not only when the user goes on.
        EXPECT_EQ(1, page.nUpdateData);
    }
}

TEST_F(DialogFrame, AQuitMessageDuringTheLoopIsConsumed) {
    struct Case {
        const char* pchTitle;
        void (*pfnQuit)();
    };
    // Windows keeps these apart: PostQuitMessage sets a quit flag on the thread, while the other
    // puts an ordinary message in the queue. The loop must survive both.
    const Case cases[] = {
        {"PostQuitMessage", [] { PostQuitMessage(3); }},
        {"WM_QUIT posted to the thread", [] { PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 3, 0); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.pchTitle);
        TestPage page(kModule.c_str(), 101, 101, nullptr, TRUE);
        bool bStillShown = false;
        // This step runs after the quit, so it sees whether the page outlived it. The result is
        // then 1 from Next, not the quit code 3.
        ScriptedUser user({[&](HWND) { test.pfnQuit(); },
                           [&](HWND hwndPage) { bStillShown = IsWindowVisible(hwndPage) != FALSE; },
                           UserClicks(kNextId)});
        EXPECT_EQ(1, page.ShowDialog());
        EXPECT_EQ(0u, user.StepsLeft());
        EXPECT_TRUE(bStillShown);
        MSG msg;
        // PM_REMOVE also takes out a leftover quit message, so a failure here would not end the
        // loop of the next row.
        EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit message was posted again";
    }
}

TEST_F(DialogFrame, WhatCannotBeShownGivesMinusOneAndCreatesNoWindow) {
    TempDir dir;
    const std::string missing = dir.File("hbmissing.dll");
    struct Case {
        const char* pchTitle;
        const char* pchModule;
        DWORD dwDialogId;
        HINSTANCE hInstance;
        std::vector<std::string> trace;
        std::string failure;
    };
    const HINSTANCE hProgram = GetModuleHandleA(nullptr);
    // The failures are errors: print-level column 3. A failed system call's
    // line is followed by the code the system gave.
    const std::string scope = "(" + kModule + ",";
    const std::vector<Case> cases = {
        {"template the module lacks",
         kModule.c_str(),
         999,
         hProgram,
         {"1\t{ KavoriDialog::KavoriDialog" + scope + "999,,101,1)\n", "3\t   Can't find the specified dialog.\n",
          "3\t   System error code: 1814.\n", "1\t} KavoriDialog::KavoriDialog" + scope + "999,,101,1)\n",
          "1\t{ KavoriDialog::ShowDialog()\n", "3\t   pDialogTemplate value is not defined\n",
          "1\t} KavoriDialog::ShowDialog()\n"},
         "The resource module [" + kModule + "] holds no dialog 999 (system error 1814)"},
        {"module that is not there",
         missing.c_str(),
         101,
         hProgram,
         {"1\t{ KavoriDialog::KavoriDialog(" + missing + ",101,,101,1)\n", "3\t   Failed to load [" + missing + "].\n",
          "3\t   System error code: 126.\n", "1\t} KavoriDialog::KavoriDialog(" + missing + ",101,,101,1)\n",
          "1\t{ KavoriDialog::ShowDialog()\n", "3\t   pDialogTemplate value is not defined\n",
          "1\t} KavoriDialog::ShowDialog()\n"},
         "Unable to load the resource module [" + missing + "] (system error 126)"},
        {"no module path",
         nullptr,
         101,
         hProgram,
         {"1\t{ KavoriDialog::KavoriDialog(,101,,101,1)\n", "3\t   pchIsUserDll value is NULL\n",
          "1\t} KavoriDialog::KavoriDialog(,101,,101,1)\n", "1\t{ KavoriDialog::ShowDialog()\n",
          "3\t   pDialogTemplate value is not defined\n", "1\t} KavoriDialog::ShowDialog()\n"},
         "No resource module was named"},
        {"no instance",
         kModule.c_str(),
         101,
         nullptr,
         {"1\t{ KavoriDialog::KavoriDialog" + scope + "101,,101,1)\n", "3\t   hInitAppInstance value is NULL\n",
          "1\t} KavoriDialog::KavoriDialog" + scope + "101,,101,1)\n", "1\t{ KavoriDialog::ShowDialog()\n",
          "3\t   hAppInstance value is not defined\n", "1\t} KavoriDialog::ShowDialog()\n"},
         "No module instance to create the dialog with"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.pchTitle);
        DebugOutputCapture output;
        {
            TestPage page(test.pchModule, test.dwDialogId, 101, nullptr, TRUE, nullptr, test.hInstance);
            WindowCreationCounter windows;
            EXPECT_EQ(-1, page.ShowDialog());
            EXPECT_EQ(0, windows.Created());
            EXPECT_EQ(nullptr, page.GetWindow());
            EXPECT_EQ(0, page.nInitControls);
            EXPECT_EQ(test.failure, page.GetFailure());
        }
        EXPECT_EQ(test.trace, output.Lines());
        // A module the frame loaded goes with it, template or not.
        EXPECT_FALSE(ModuleLoaded());
    }
}

// A window that cannot be made, here under a parent that is gone: the
// warning keeps its text, the system's code follows, and the failure names
// the dialog, over the missing bitmap that came before it.
TEST_F(DialogFrame, AWindowThatCannotBeMadeIsNamedWithTheSystemsCode) {
    HWND hwndGone = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hwndGone);
    DestroyWindow(hwndGone);
    DebugOutputCapture output;
    {
        TestPage page(kModule.c_str(), 101, 999, nullptr, TRUE, hwndGone);
        EXPECT_EQ(-1, page.ShowDialog());
        EXPECT_EQ(nullptr, page.GetWindow());
        EXPECT_EQ(
            "Unable to create the window of dialog 101 of the resource module [" + kModule + "] (system error 1400)",
            std::string(page.GetFailure()));
    }
    const std::vector<std::string> lines = output.Lines();
    const std::vector<std::string> expected = {"2\t   CreateDialogIndirectParam failed.\n",
                                               "2\t   System error code: 1400.\n"};
    EXPECT_NE(lines.end(), std::search(lines.begin(), lines.end(), expected.begin(), expected.end()))
        << ::testing::PrintToString(lines);
}

TEST_F(DialogFrame, NonModalThePageStaysOpenUntilItEnds) {
    TestPage page(kModule.c_str(), 101, 101, nullptr, FALSE);
    // Non-modal, 0 means the page is open, not a result: the call returns at once, with the window
    // visible and InitControls already run.
    EXPECT_EQ(0, page.ShowDialog());
    HWND hwndPage = page.GetWindow();
    EXPECT_TRUE(IsWindowVisible(hwndPage));
    EXPECT_FALSE(page.IsEnded());
    EXPECT_EQ(1, page.nInitControls);

    // No message is pumped between this call and the checks, so EndDialog must destroy the window
    // before it returns. The result stays readable afterwards.
    page.EndDialog(12);
    EXPECT_FALSE(IsWindow(hwndPage));
    EXPECT_EQ(nullptr, page.GetWindow());
    EXPECT_TRUE(page.IsEnded());
    EXPECT_EQ(12, page.GetResult());
    EXPECT_EQ(1, page.nUpdateData);
    EXPECT_EQ(12, page.nResultInUpdateData);
    // This fixes the order inside EndDialog: the result 12 is already set when UpdateData runs,
    // but the page does not count as ended until later.
    EXPECT_FALSE(page.bEndedInUpdateData);

    // With the page gone the queue is the owner's: nothing is taken from it.
    PostThreadMessageA(GetCurrentThreadId(), WM_APP, 0, 0);
    page.PumpMessages();
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE));
}

TEST_F(DialogFrame, NonModalTheOwnersLoopPumpsUntilTheUserEndsThePage) {
    TestPage page(kModule.c_str(), 101, 101, nullptr, FALSE);
    ScriptedUser user({UserClicksRow(0), UserClicks(kNextId)});
    EXPECT_EQ(0, page.ShowDialog());
    // Kept now because GetWindow gives null once the page has ended.
    HWND hwndPage = page.GetWindow();
    // WaitMessage does not wake for messages already seen and left in the queue, so PumpMessages
    // has to drain it on each turn. IsEnded is tested before waiting, as no further message may
    // come after the end.
    while (!page.IsEnded()) {
        WaitMessage();
        page.PumpMessages();
    }
    EXPECT_EQ(0u, user.StepsLeft());
    EXPECT_EQ(1, page.GetResult());
    EXPECT_FALSE(IsWindow(hwndPage));
}

TEST_F(DialogFrame, NonModalPumpingStopsOnceAMessageEndedThePage) {
    TestPage page(kModule.c_str(), 101, 101, nullptr, FALSE);
    EXPECT_EQ(0, page.ShowDialog());
    HWND hwndPage = page.GetWindow();
    // Posted messages come out in order, so the cancel is handled before WM_APP. A pump that went
    // on to empty the queue would also take WM_APP, which has no window and would be lost to the
    // owner.
    PostMessageA(hwndPage, WM_COMMAND, IDCANCEL, 0);
    PostThreadMessageA(GetCurrentThreadId(), WM_APP, 0, 0);
    page.PumpMessages();
    EXPECT_TRUE(page.IsEnded());
    EXPECT_EQ(2, page.GetResult());
    EXPECT_FALSE(IsWindow(hwndPage));
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE)) << "the owner's message was taken";
}

TEST_F(DialogFrame, APageDestroyedWithItsParentEndsTheLoopAsCancel) {
    ParentWindow parent;
    TestPage page(kModule.c_str(), 101, 101, nullptr, TRUE, parent.Handle());
    // DestroyWindow works only from the thread that created the window, which holds here because
    // the step runs inside the loop of this thread. The page goes with its parent without a button
    // or close command, yet the loop must end with 2 and UpdateData must still run once.
    ScriptedUser user({[&](HWND) { DestroyWindow(parent.Handle()); }});
    EXPECT_EQ(2, page.ShowDialog());
    EXPECT_EQ(0u, user.StepsLeft());
    EXPECT_EQ(1, page.nUpdateData);
    EXPECT_EQ(nullptr, page.GetWindow());
}

}  // namespace
