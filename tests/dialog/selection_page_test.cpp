// The selection page through kavori.dll, worked by a user with the mouse and
// the keyboard: what the page shows after each act, then what the installer
// gets back, the page's result and every product's Selected.
#include "debug_output.h"
#include "dialog/page_seen.h"
#include "dialog/page_suite.h"
#include "dialog/scripted_user.h"
#include "dialog/window_census.h"
#include "trace_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Step = ScriptedUser::Step;
using TraceFixture::PointerText;

// The user's act, then what the page shows once it is handled.
struct Moment {
    // The act and its check become two separate steps of the script, so the check runs on a later
    // timer tick than the act.
    Step act;
    PageSeen seen;
};

// One showing of the page from start to end. Rows follow the order of products, and the common
// row, where there is one, comes first as row 0. Row numbers in the acts count it: in the first
// case Ledger is products[1] but row 2.
struct PageCase {
    const char* pchTitle;
    std::vector<SuiteProduct> products;
    int32_t nCommonSize;
    PageSeen initial;
    // The acts add up: each one starts from the page as the one before left it, so moving or
    // removing an entry changes what the later ones should see.
    std::vector<Moment> moments;
    // Has to close the page. No look at the page follows it, since the window is gone by then.
    Step end;
    int32_t nResult;
    // Lists products without a row too, because their Selected must come through the showing
    // unchanged.
    std::vector<std::pair<std::string, int32_t>> selectedAfter;
};

// The products of the Harbell suite, as the cases vary them.
SuiteProduct Core(int32_t nSize, int32_t nSelected) {
    SuiteProduct product = MakeProduct("Harbell Core", "Harbell Core Services", "5.1.20", nSize, nSelected);
    // Section writes this as MayBeDeselected=0. The row is then grey, and a click on it moves the
    // focus but leaves the mark.
    product.bFixed = true;
    return product;
}
// A non-empty uninstDll ties the product to the common components, whose size then counts while
// the product is selected. With the default, no UnInstDLL line is written and Ledger counts for
// its own size alone.
SuiteProduct Ledger(int32_t nSize, int32_t nSelected, const std::string& uninstDll = "") {
    SuiteProduct product = MakeProduct("Harbell Ledger", "Harbell Ledger", "3.4", nSize, nSelected);
    product.uninstDll = uninstDll;
    return product;
}
SuiteProduct Courier(int32_t nSize, int32_t nSelected) {
    return MakeProduct("Harbell Courier", "Harbell Courier Mail", "2.0.7", nSize, nSelected);
}
SuiteProduct Bridge(int32_t nSize, int32_t nSelected, const std::string& uninstDll) {
    SuiteProduct product = MakeProduct("Harbell Legacy Bridge", "Harbell Legacy Bridge", "1.2", nSize, nSelected);
    // Open passes this on as a runtime attribute; it does not go into the information file. It is
    // what keeps Bridge off the list.
    product.bInstalled = true;
    product.uninstDll = uninstDll;
    return product;
}
SuiteProduct Agent(int32_t nSize, int32_t nSelected, const std::string& uninstDll = "") {
    SuiteProduct product = MakeProduct("Harbell Update Agent", "Harbell Update Agent", "1.0", nSize, nSelected);
    // Unlike the installed mark, this one goes into the information file, as Hidden=1.
    product.bHidden = true;
    product.uninstDll = uninstDll;
    return product;
}

const char kCommon[] = "Common components";

std::vector<PageCase> PageCases() {
    const RowSeen core = {"Harbell Core Services 5.1.20", "2 KB", true, true};
    const RowSeen ledgerOff = {"Harbell Ledger 3.4", "1 KB", false, false};
    const RowSeen ledgerOn = {"Harbell Ledger 3.4", "1 KB", true, false};
    const RowSeen courierOff = {"Harbell Courier Mail 2.0.7", "1 KB", false, false};
    const RowSeen courierOn = {"Harbell Courier Mail 2.0.7", "1 KB", true, false};
    // Fixed in both states, because this row follows the chosen products and not the user's
    // clicks. Its size is what counts at the moment: 0 KB while no selected product needs the
    // components, their full 10240 bytes otherwise.
    const RowSeen commonOff = {kCommon, "0 KB", false, true};
    const RowSeen commonOn = {kCommon, "10 KB", true, true};

    // Totals are cut down to whole KB. In the first case Core, Ledger and the common components
    // make 2048 + 1024 + 10240 = 13312 bytes, shown as 13 KB. Core with Courier makes 2048 + 2047
    // = 4095 bytes, shown as 3 KB and not 4.
    std::vector<PageCase> cases;
    // Ledger brings in 10 KB of common components; Core is always installed.
    // 1024 and 2047 bytes are 1 KB.
    cases.push_back({"common row marked exactly while its size is not 0",
                     {Core(2048, 1), Ledger(1024, 0, "hbledgun.dll"), Courier(2047, 0)},
                     10240,
                     {{commonOff, core, ledgerOff, courierOff}, "2 KB", true},
                     {
                         {UserClicksRow(2), {{commonOn, core, ledgerOn, courierOff}, "13 KB", true, 2}},
                         // The fixed row keeps its mark, and the list box is told so.
                         {UserClicksRow(1), {{commonOn, core, ledgerOn, courierOff}, "13 KB", true, 1}},
                         {UserClicksRow(2), {{commonOff, core, ledgerOff, courierOff}, "2 KB", true, 2}},
                         {UserClicksRow(3), {{commonOff, core, ledgerOff, courierOn}, "3 KB", true, 3}},
                     },
                     UserClicks(kNextId),
                     KAVORI_PAGE_NEXT,
                     {{"Harbell Core", 1}, {"Harbell Ledger", 0}, {"Harbell Courier", 1}}});

    // The installed Bridge has no row but its 4 KB count; it would bring in
    // common components, but without a common row they do not count.
    const RowSeen courierSmallOn = {"Harbell Courier Mail 2.0.7", "0 KB", true, false};
    // 1023 bytes are one short of a KB, so the row reads 0 KB whether it is marked or not.
    const RowSeen courierSmallOff = {"Harbell Courier Mail 2.0.7", "0 KB", false, false};
    const RowSeen ledgerHalf = {"Harbell Ledger 3.4", "1 KB", false, false};
    // At first 4096 + 1023 = 5119 bytes show as 4 KB; with the common components it would be 14
    // KB. Unmarking Courier leaves 4096 bytes and the same text, so here only the mark and Next
    // tell the two states apart. Next goes off although Bridge is still selected, since a product
    // without a row does not enable it. After Back, Courier still reads 0: the choice is stored on
    // that way out as well.
    cases.push_back({"an installed product has no row and still counts; no common row",
                     {Bridge(4096, 1, "hbbridun.dll"), Courier(1023, 1), Ledger(1536, 0)},
                     10240,
                     {{courierSmallOn, ledgerHalf}, "4 KB", true},
                     {
                         {UserClicksRow(0), {{courierSmallOff, ledgerHalf}, "4 KB", false, 0}},
                         // A click on the disabled Next does nothing.
                         {UserClicks(kNextId), {{courierSmallOff, ledgerHalf}, "4 KB", false, 0}},
                     },
                     UserClicks(kBackId),
                     KAVORI_PAGE_BACK,
                     {{"Harbell Legacy Bridge", 1}, {"Harbell Courier", 0}, {"Harbell Ledger", 0}}});

    // The hidden Agent has no row, counts 3 KB and brings in the common row;
    // selected alone it does not enable Next.
    const RowSeen commonFive = {kCommon, "5 KB", true, true};
    const RowSeen ledgerTwoOff = {"Harbell Ledger 3.4", "2 KB", false, false};
    const RowSeen ledgerTwoOn = {"Harbell Ledger 3.4", "2 KB", true, false};
    // Agent and the common components make 3072 + 5120 = 8192 bytes, 8 KB, and Ledger's 2048 bring
    // it to 10 KB. The marked common row does not enable Next either; that takes Ledger. Cancel
    // also keeps the choice, so Ledger reads 1 afterwards.
    cases.push_back({"a hidden product has no row, still counts and brings in the common row",
                     {Agent(3072, 1, "hbagenun.dll"), Ledger(2048, 0)},
                     5120,
                     {{commonFive, ledgerTwoOff}, "8 KB", false},
                     {
                         {UserClicksRow(1), {{commonFive, ledgerTwoOn}, "10 KB", true, 1}},
                     },
                     UserClicks(kCancelId),
                     KAVORI_PAGE_CANCEL,
                     {{"Harbell Update Agent", 1}, {"Harbell Ledger", 1}}});

    // 2048 + 1024 = 3072 bytes give the 3 KB. The 10 KB of common components stay out: Bridge
    // names an uninstall DLL but is installed, and Agent names none.
    cases.push_back({"every product installed or hidden: no rows",
                     {Bridge(2048, 1, "hbbridun.dll"), Agent(1024, 1)},
                     10240,
                     {{}, "3 KB", false},
                     {},
                     // The page's own close request is Cancel.
                     [](HWND) { PressKeyWith(VK_MENU, VK_F4); },
                     KAVORI_PAGE_CANCEL,
                     {{"Harbell Legacy Bridge", 1}, {"Harbell Update Agent", 1}}});

    // An "&" in a name is drawn, not taken for a mnemonic.
    SuiteProduct reports = MakeProduct("Harbell Ledger", "Harbell Ledger & Reports", "3.4", 1024, 0);
    SuiteProduct courier = Courier(2048, 0);
    SuiteProduct agent = Agent(4096, 0);
    // Undoes what the helper sets, so that Agent has a row in this case and the arrow keys have a
    // third one to reach.
    agent.bHidden = false;
    const RowSeen reportsOff = {"Harbell Ledger & Reports 3.4", "1 KB", false, false};
    const RowSeen reportsOn = {"Harbell Ledger & Reports 3.4", "1 KB", true, false};
    const RowSeen mailOff = {"Harbell Courier Mail 2.0.7", "2 KB", false, false};
    const RowSeen mailOn = {"Harbell Courier Mail 2.0.7", "2 KB", true, false};
    const RowSeen agentOff = {"Harbell Update Agent 1.0", "4 KB", false, false};
    const RowSeen agentOn = {"Harbell Update Agent 1.0", "4 KB", true, false};
    // No product here names an uninstall DLL, so there is no common row and row 0 is the first
    // product. The sizes 1, 2 and 4 KB give each set of marked rows its own total: 6 KB can only
    // be Courier and Agent, 5 KB only Ledger and Agent. The initial focus is given as row 0
    // because the first arrow key counts from there.
    cases.push_back({"arrow keys move the focus, Space marks, Enter is Next",
                     {reports, courier, agent},
                     0,
                     {{reportsOff, mailOff, agentOff}, "0 KB", false, 0},
                     {
                         {UserPresses(VK_DOWN), {{reportsOff, mailOff, agentOff}, "0 KB", false, 1}},
                         {UserPresses(VK_SPACE), {{reportsOff, mailOn, agentOff}, "2 KB", true, 1}},
                         {UserPresses(VK_DOWN), {{reportsOff, mailOn, agentOff}, "2 KB", true, 2}},
                         {UserPresses(VK_SPACE), {{reportsOff, mailOn, agentOn}, "6 KB", true, 2}},
                         {UserPresses(VK_UP), {{reportsOff, mailOn, agentOn}, "6 KB", true, 1}},
                         {UserPresses(VK_SPACE), {{reportsOff, mailOff, agentOn}, "4 KB", true, 1}},
                         {UserPresses(VK_UP), {{reportsOff, mailOff, agentOn}, "4 KB", true, 0}},
                         {UserPresses(VK_SPACE), {{reportsOn, mailOff, agentOn}, "5 KB", true, 0}},
                     },
                     UserPresses(VK_RETURN),
                     KAVORI_PAGE_NEXT,
                     {{"Harbell Ledger", 1}, {"Harbell Courier", 0}, {"Harbell Update Agent", 1}}});
    return cases;
}

TEST(SelectionPage, WhatTheUserSeesAndWhatTheInstallerGets) {
    for (const PageCase& page : PageCases()) {
        SCOPED_TRACE(page.pchTitle);
        // A new suite for each case, so that no selection or phase carries over from the case
        // before.
        PageSuite suite;
        ASSERT_NO_FATAL_FAILURE(suite.Open(page.products, page.nCommonSize));

        std::vector<Step> steps;
        // The steps run inside Show below, while page is still alive, so holding it by reference
        // is enough.
        steps.push_back([&page](HWND hwndPage) {
            SCOPED_TRACE("as shown");
            ExpectPage(hwndPage, page.initial);
        });
        for (size_t i = 0; i < page.moments.size(); ++i) {
            steps.push_back(page.moments[i].act);
            // The index is copied because the step runs long after this loop has moved on. A case
            // with four moments gives ten steps: the first look, four acts with a check each, and
            // the closing act.
            steps.push_back([&page, i](HWND hwndPage) {
                SCOPED_TRACE("after act " + std::to_string(i + 1));
                ExpectPage(hwndPage, page.moments[i].seen);
            });
        }
        steps.push_back(page.end);
        // Must come before Show, which does not return until the page has ended; the script runs
        // from within that call.
        ScriptedUser user(steps);

        // Neither start value is one the page could give back, so a result that Show failed to
        // write is noticed.
        int32_t nPageResult = 0x5EED;
        uint32_t dwCount = 0xCCCC;
        EXPECT_EQ(KAVORI_OK, suite.Show("Harbell Setup", &nPageResult, &dwCount));
        // Steps are left over when the page ended too early, and their checks never ran. Without
        // this line such a case could pass unseen.
        EXPECT_EQ(0u, user.StepsLeft());
        EXPECT_EQ(page.nResult, nPageResult);
        // Counts the products and not the rows: the case with an empty list still expects 2.
        EXPECT_EQ(page.products.size(), dwCount);
        EXPECT_EQ(KAVORI_PHASE_SELECTABLE, suite.Kavori().GetPhase());
        for (const auto& selected : page.selectedAfter) {
            EXPECT_EQ(selected.second, suite.Selected(selected.first)) << selected.first;
        }
    }
}

TEST(SelectionPage, OutsidePhaseThreeNothingIsShownAndTheResultIsLeftAlone) {
    for (uint32_t dwPhase : {KAVORI_PHASE_ALL, KAVORI_PHASE_CHECKED}) {
        SCOPED_TRACE("phase " + std::to_string(dwPhase));
        PageSuite suite;
        ASSERT_NO_FATAL_FAILURE(suite.Open({Ledger(1024, 1)}, 0));
        // Open has already reached phase 3, so the phase is set back here. The suite is otherwise
        // complete, which leaves the phase as the reason for the refusal.
        ASSERT_EQ(KAVORI_OK, suite.Kavori().SetPhase(dwPhase, nullptr));

        // The capture and the counter start only after the setup, so that they see the refused
        // call and nothing of what led up to it.
        DebugOutputCapture output;
        WindowCreationCounter windows;
        int32_t nPageResult = 0x5EED;
        uint32_t dwCount = 0xCCCC;
        EXPECT_EQ(KAVORI_PHASE_REFUSED, suite.Show("Harbell Setup", &nPageResult, &dwCount));
        EXPECT_EQ(0x5EED, nPageResult);
        EXPECT_EQ(0xCCCCu, dwCount);
        EXPECT_EQ(0, windows.Created());
        // The resource module must not be in the process after a refused call.
        EXPECT_EQ(nullptr, GetModuleHandleA(PageSuite::ModulePath().c_str()));
        const std::string module = PageSuite::ModulePath();
        // The parameters appear in call order. The zero handle and 101 are the defaults of
        // PageSuite::Show, so a change there has to be followed here.
        const std::string show = "KAVORI_ShowSelProdDialog(" + module + ",0x00000000,Harbell Setup,101," +
                                 PointerText(&nPageResult) + "," + PointerText(&dwCount) + ")\n";
        const std::string products = "ProductsInfo::ShowProductsSelectionDialog(" + module + ",0x00000000)\n";
        // Each call is traced with an opening and a closing line of the same text, and each level
        // indents by three more spaces. The whole list is compared, so an extra line fails as well
        // as a missing one.
        const std::vector<std::string> expected = {"1\t{ " + show, "1\t   { " + products, "1\t      Invalid phase.\n",
                                                   "1\t   } " + products, "1\t} " + show};
        EXPECT_EQ(expected, output.Lines());
        EXPECT_EQ(dwPhase, suite.Kavori().GetPhase());
    }
}

// An extended selection's click clears rows scrolled out of view without
// drawing them again; the list box does the same here for the last row, and
// a click on a visible row then changes the choice.
TEST(SelectionPage, ARowChangedOutOfViewCountsAndIsInstalledAsTheListHasIt) {
    std::vector<SuiteProduct> products;
    for (int i = 0; i < 14; ++i) {
        // Only the last of the 14 products starts selected, at 1 KB, and the list is meant to be
        // too short to show it.
        products.push_back(
            MakeProduct("Part" + std::to_string(i), "Harbell Part " + std::to_string(i), "1.0", 1024, i == 13 ? 1 : 0));
    }
    PageSuite suite;
    ASSERT_NO_FATAL_FAILURE(suite.Open(products, 0));
    std::string totalBefore;
    std::string totalAfter;
    bool bOutOfView = false;
    ScriptedUser user({
        [&](HWND hwndPage) {
            HWND hwndList = GetDlgItem(hwndPage, kListId);
            // Scrolls to the top, so that row 13 is as far below the visible part as it can be.
            SendMessageA(hwndList, LB_SETTOPINDEX, 0, 0);
            RECT rcRow = {};
            RECT rcClient = {};
            SendMessageA(hwndList, LB_GETITEMRECT, 13, reinterpret_cast<LPARAM>(&rcRow));
            GetClientRect(hwndList, &rcClient);
            // The row's rectangle is in the list's client coordinates, so a top at or past the
            // client bottom means that no part of the row shows.
            bOutOfView = rcRow.top >= rcClient.bottom;
            totalBefore = TotalText(hwndPage);
            // FALSE takes the mark off the range from 13 to 13. A list box sends its parent no
            // selection change for this message, so the page can learn of it only with the click
            // that follows.
            SendMessageA(hwndList, LB_SELITEMRANGE, FALSE, MAKELPARAM(13, 13));
        },
        UserClicksRow(1),
        [&](HWND hwndPage) { totalAfter = TotalText(hwndPage); },
        UserClicks(kNextId),
    });
    int32_t nPageResult = 0;
    EXPECT_EQ(KAVORI_OK, suite.Show("Harbell Setup", &nPageResult));
    EXPECT_EQ(0u, user.StepsLeft());
    // If a taller list ever showed all rows, the rest would pass without testing anything; this
    // makes that visible.
    EXPECT_TRUE(bOutOfView) << "the last row is in view: the case shows nothing";
    EXPECT_EQ(KAVORI_PAGE_NEXT, nPageResult);
    EXPECT_EQ("1 KB", totalBefore);
    // Equal to the total before, because one KB goes and another comes. 2 KB would mean that the
    // page still counted Part13.
    EXPECT_EQ("1 KB", totalAfter) << "Part 1 in, Part 13 out";
    EXPECT_EQ(1, suite.Selected("Part1"));
    // What is stored must agree with the list's own marks, including the row that was out of view
    // when it changed.
    EXPECT_EQ(0, suite.Selected("Part13"));
}

}  // namespace
