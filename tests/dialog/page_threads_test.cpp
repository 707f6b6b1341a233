// The export lock while the page is shown: the page's own thread calls into
// the library from the page's message loop and goes through; another thread's
// call waits until the page has ended.
#include "dialog/page_suite.h"
#include "dialog/scripted_user.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// How long the page's thread gives the other thread's call to get through
// while the page is up; none may, so a longer wait only makes the check stricter.
constexpr DWORD kChanceMilliseconds = 500;

TEST(SelectionPageThreads, OtherThreadsWaitUntilThePageEnds) {
    PageSuite suite;
    ASSERT_NO_FATAL_FAILURE(suite.Open({MakeProduct("Harbell Core", "Harbell Core Services", "5.1.20", 2048, 1)}, 0));
    KavoriLibrary& kavori = suite.Kavori();
    HANDLE hReturned = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, hReturned);

    std::thread other;
    uint32_t dwPhaseInside = 0;
    int32_t nGetInside = -1;
    int32_t nSelectedInside = -1;
    DWORD dwWaitInside = 0;
    int32_t nSetByOther = -1;
    ScriptedUser user({
        [&](HWND) {
            dwPhaseInside = kavori.GetPhase();
            nGetInside = kavori.GetProductSetting(0, KAVORI_PRODUCT_ATTR_Selected, &nSelectedInside, nullptr, 0);
            other = std::thread([&] {
                nSetByOther = kavori.SetGeneralSetting(KAVORI_GENERAL_RESULT_CODE, 7, nullptr);
                SetEvent(hReturned);
            });
            dwWaitInside = WaitForSingleObject(hReturned, kChanceMilliseconds);
        },
        UserClicks(kNextId),
    });
    int32_t nPageResult = 0;
    EXPECT_EQ(KAVORI_OK, suite.Show("Harbell Setup", &nPageResult));
    EXPECT_EQ(KAVORI_PAGE_NEXT, nPageResult);
    if (other.joinable()) {
        other.join();
    }
    EXPECT_EQ(0u, user.StepsLeft());

    EXPECT_EQ(KAVORI_PHASE_SELECTABLE, dwPhaseInside);
    EXPECT_EQ(KAVORI_OK, nGetInside);
    EXPECT_EQ(1, nSelectedInside);
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), dwWaitInside) << "another thread's call ran while the page was up";
    EXPECT_EQ(KAVORI_OK, nSetByOther);
    int32_t nValue = 0;
    EXPECT_EQ(KAVORI_OK, kavori.GetGeneralSetting(KAVORI_GENERAL_RESULT_CODE, &nValue, nullptr, 0));
    EXPECT_EQ(7, nValue);
    CloseHandle(hReturned);
}

}  // namespace
