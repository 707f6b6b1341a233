// Twenty showings in one process leave nothing behind: no window, no GDI
// object, and no resource module the page loaded for itself.
#include "dialog/page_suite.h"
#include "dialog/scripted_user.h"
#include "dialog/window_census.h"

#include <gtest/gtest.h>

#include <string>

namespace {

SuiteProduct Selectable(const char* pchName, const char* pchUninstDll) {
    SuiteProduct product = MakeProduct(pchName, pchName, "5.1", 4096, 1);
    product.uninstDll = pchUninstDll;
    return product;
}

TEST(SelectionPageResources, TwentyShowingsLeaveNoWindowModuleOrGdiObject) {
    // Core, always installed, keeps Next enabled whatever the clicks leave.
    SuiteProduct core = Selectable("Harbell Core", "");
    core.bFixed = true;
    PageSuite suite;
    ASSERT_NO_FATAL_FAILURE(
        suite.Open({Selectable("Harbell Ledger", "hbledgun.dll"), Selectable("Harbell Courier", ""), core}, 8192));
    const std::string module = PageSuite::ModulePath();

    // The count itself: one pen more is one object more.
    const int nBefore = GdiObjectCount();
    HPEN hPen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    EXPECT_EQ(nBefore + 1, GdiObjectCount());
    DeleteObject(hPen);
    EXPECT_EQ(nBefore, GdiObjectCount());

    // The first showing builds what the system keeps for the rest of the
    // process: window classes, the dialog font, cached brushes.
    {
        ScriptedUser user({UserClicks(kCancelId)});
        int32_t nPageResult = 0;
        ASSERT_EQ(KAVORI_OK, suite.Show("Harbell Setup", &nPageResult));
        ASSERT_EQ(KAVORI_PAGE_CANCEL, nPageResult);
    }
    const int nGdiObjects = GdiObjectCount();
    const int nWindows = ProcessWindowCount();

    const int aEnds[] = {kNextId, kBackId, kCancelId};
    const int32_t aResults[] = {KAVORI_PAGE_NEXT, KAVORI_PAGE_BACK, KAVORI_PAGE_CANCEL};
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE("showing " + std::to_string(i + 1));
        HWND hwndShown = nullptr;
        HGDIOBJ hPicture = nullptr;
        bool bModuleLoaded = false;
        ScriptedUser user({[&](HWND hwndPage) {
                               hwndShown = hwndPage;
                               hPicture = reinterpret_cast<HGDIOBJ>(
                                   SendDlgItemMessageA(hwndPage, kPictureId, STM_GETIMAGE, IMAGE_BITMAP, 0));
                               bModuleLoaded = GetModuleHandleA(module.c_str()) != nullptr;
                           },
                           UserClicksRow(1 + i % 2), UserClicks(aEnds[i % 3])});
        int32_t nPageResult = 0;
        EXPECT_EQ(KAVORI_OK, suite.Show("Harbell Setup", &nPageResult));
        EXPECT_EQ(aResults[i % 3], nPageResult);
        EXPECT_EQ(0u, user.StepsLeft());
        EXPECT_TRUE(bModuleLoaded);
        EXPECT_EQ(nullptr, GetModuleHandleA(module.c_str())) << "the page kept its resource module";
        EXPECT_NE(nullptr, hwndShown);
        EXPECT_FALSE(IsWindow(hwndShown));
        EXPECT_NE(nullptr, hPicture);
        EXPECT_EQ(0u, GetObjectType(hPicture)) << "the page's bitmap outlived it";
    }
    EXPECT_EQ(nGdiObjects, GdiObjectCount());
    EXPECT_EQ(nWindows, ProcessWindowCount());
}

}  // namespace
