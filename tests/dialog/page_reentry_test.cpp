// The installer calls in while the page is shown: the page's loop dispatches
// the installer's own windows and timers, and the export lock lets the same
// thread through. A second page is refused, the calls that would change the
// list under the page are refused, and destroying the products ends the page
// first. Each call comes once from a real click on the installer's own
// button and once from a timer.
#include "debug_output.h"
#include "dialog/page_seen.h"
#include "dialog/page_suite.h"
#include "dialog/scripted_user.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Step = ScriptedUser::Step;

constexpr int kChooseButtonId = 100;
const char kInstallerClass[] = "KavoriTestInstallerWindow";

// The installer's own window, with a "Choose products..." button that runs
// what the test gives it. It lies clear of the centred page.
class InstallerWindow {
public:
    explicit InstallerWindow(std::function<void()> onChooseIn) : onChoose(std::move(onChooseIn)) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kInstallerClass;
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        RegisterClassA(&windowClass);
        hwnd = CreateWindowExA(0, kInstallerClass, "Harbell Setup", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 260,
                               120, nullptr, nullptr, GetModuleHandleA(nullptr), this);
        EXPECT_NE(nullptr, hwnd);
        hwndButton = CreateWindowExA(0, "BUTTON", "Choose products...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20,
                                     200, 30, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kChooseButtonId)),
                                     GetModuleHandleA(nullptr), nullptr);
        EXPECT_NE(nullptr, hwndButton);
    }
    ~InstallerWindow() { DestroyWindow(hwnd); }
    InstallerWindow(const InstallerWindow&) = delete;
    InstallerWindow& operator=(const InstallerWindow&) = delete;

    HWND Handle() const { return hwnd; }
    int Clicks() const { return nClicks; }

    // The user clicks the installer's button with the mouse.
    Step UserClicksChoose() const {
        return [this](HWND) {
            RECT rc = {};
            ASSERT_TRUE(GetWindowRect(hwndButton, &rc));
            ClickAt({(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
        };
    }

private:
    static LRESULT CALLBACK WindowProc(HWND hwndWindow, UINT uMessage, WPARAM wParam, LPARAM lParam) {
        if (uMessage == WM_NCCREATE) {
            auto* pCreate = reinterpret_cast<CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(hwndWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pCreate->lpCreateParams));
        }
        auto* pThis = reinterpret_cast<InstallerWindow*>(GetWindowLongPtrA(hwndWindow, GWLP_USERDATA));
        if (uMessage == WM_COMMAND && LOWORD(wParam) == kChooseButtonId && HIWORD(wParam) == BN_CLICKED &&
            pThis != nullptr) {
            ++pThis->nClicks;
            pThis->onChoose();
            return 0;
        }
        return DefWindowProcA(hwndWindow, uMessage, wParam, lParam);
    }

    std::function<void()> onChoose;
    HWND hwnd = nullptr;
    HWND hwndButton = nullptr;
    int nClicks = 0;
};

// Where a call into the library comes from while the page is up.
enum class Caller { kClick, kTimer };

const char* CallerName(Caller caller) {
    return caller == Caller::kClick ? "from a click on the installer's button" : "from a timer";
}

struct CallResult {
    int32_t nResult = -99;
    int32_t nPageResult = 0x5EED;
    std::string message;
};

// The suite of these tests: Core fixed, Ledger and Courier to choose.
void OpenSuite(PageSuite& suite) {
    SuiteProduct core = MakeProduct("Harbell Core", "Harbell Core Services", "5.1.20", 2048, 1);
    core.bFixed = true;
    ASSERT_NO_FATAL_FAILURE(suite.Open({core, MakeProduct("Harbell Ledger", "Harbell Ledger", "3.4", 1024, 1),
                                        MakeProduct("Harbell Courier", "Harbell Courier Mail", "2.0.7", 4096, 0)},
                                       0));
}

const RowSeen kCore = {"Harbell Core Services 5.1.20", "2 KB", true, true};
const RowSeen kLedgerOn = {"Harbell Ledger 3.4", "1 KB", true, false};
const RowSeen kLedgerOff = {"Harbell Ledger 3.4", "1 KB", false, false};
const RowSeen kCourierOn = {"Harbell Courier Mail 2.0.7", "4 KB", true, false};
const RowSeen kCourierOff = {"Harbell Courier Mail 2.0.7", "4 KB", false, false};

TEST(SelectionPageReentry, ASecondPageIsRefusedAndTheFirstGoesOnWorking) {
    for (Caller caller : {Caller::kClick, Caller::kTimer}) {
        SCOPED_TRACE(CallerName(caller));
        PageSuite suite;
        ASSERT_NO_FATAL_FAILURE(OpenSuite(suite));
        KavoriLibrary& kavori = suite.Kavori();
        CallResult second;
        HWND hwndFirst = nullptr;
        auto showAgain = [&] {
            second.nResult = kavori.ShowSelProdDialog(PageSuite::ModulePath().c_str(), nullptr, "Harbell Setup", 101,
                                                      &second.nPageResult, nullptr);
            second.message = kavori.LastError();
        };
        InstallerWindow installer(showAgain);
        Step secondPage = caller == Caller::kClick ? installer.UserClicksChoose() : [&](HWND) { showAgain(); };
        ScriptedUser user({
            [&](HWND hwndPage) { hwndFirst = hwndPage; },
            secondPage,
            [&](HWND hwndPage) {
                EXPECT_EQ(KAVORI_PHASE_REFUSED, second.nResult);
                EXPECT_EQ(KAVORI_PAGE_NOT_SHOWN, second.nPageResult);
                EXPECT_EQ("A product selection page is already shown", second.message);
                EXPECT_EQ(hwndFirst, hwndPage) << "another page came up";
            },
            // The first page still takes clicks, stores them and shows them.
            UserClicksRow(1),
            [&](HWND hwndPage) {
                ExpectPage(hwndPage, {{kCore, kLedgerOff, kCourierOff}, "2 KB", true, 1});
                int32_t nSelected = -1;
                EXPECT_EQ(KAVORI_OK, kavori.GetProductSetting(1, KAVORI_PRODUCT_ATTR_Selected, &nSelected, nullptr, 0));
                EXPECT_EQ(0, nSelected);
            },
            UserClicksRow(2),
            [&](HWND hwndPage) {
                ExpectPage(hwndPage, {{kCore, kLedgerOff, kCourierOn}, "6 KB", true, 2});
            },
            UserClicks(kNextId),
        });
        int32_t nPageResult = 0;
        EXPECT_EQ(KAVORI_OK, suite.Show("Harbell Setup", &nPageResult, nullptr, installer.Handle()));
        EXPECT_EQ(0u, user.StepsLeft());
        EXPECT_EQ(KAVORI_PAGE_NEXT, nPageResult) << "the first page did not end with its own Next";
        EXPECT_EQ(caller == Caller::kClick ? 1 : 0, installer.Clicks());
        EXPECT_EQ(0, suite.Selected("Harbell Ledger"));
        EXPECT_EQ(1, suite.Selected("Harbell Courier"));

        // Once the page is gone, the next one is shown again.
        ScriptedUser later({UserClicks(kCancelId)});
        EXPECT_EQ(KAVORI_OK, suite.Show("Harbell Setup", &nPageResult));
        EXPECT_EQ(KAVORI_PAGE_CANCEL, nPageResult);
        EXPECT_EQ("", kavori.LastError());
    }
}

TEST(SelectionPageReentry, CallsThatWouldChangeTheListAreRefusedWhileThePageIsShown) {
    TempDir dir;
    const std::string products = dir.File("products.ini");
    WriteFileBytes(products, "[Suite Products]\nProduct1Description=Other\n[Other]\nShortName=Other\n");
    WriteFileBytes(dir.File("plugins.ini"), "");
    for (Caller caller : {Caller::kClick, Caller::kTimer}) {
        SCOPED_TRACE(CallerName(caller));
        PageSuite suite;
        ASSERT_NO_FATAL_FAILURE(OpenSuite(suite));
        KavoriLibrary& kavori = suite.Kavori();
        struct Refused {
            const char* pchFunction;
            std::function<int32_t()> call;
            CallResult result;
        };
        uint32_t dwCount = 0xCCCC;
        std::vector<Refused> refused = {
            {"KAVORI_InitializeProductInfo",
             [&] { return kavori.InitializeProductInfo(products.c_str(), dir.File("plugins.ini").c_str(), &dwCount); },
             {}},
            {"KAVORI_SetPhase", [&] { return kavori.SetPhase(KAVORI_PHASE_CHECKED, &dwCount); }, {}},
            {"KAVORI_NextPhase", [&] { return kavori.NextPhase(&dwCount); }, {}},
        };
        // Settings calls go on working meanwhile.
        int32_t nSetGeneral = -1;
        int32_t nSetProduct = -1;
        auto callAll = [&] {
            for (Refused& call : refused) {
                call.result.nResult = call.call();
                call.result.message = kavori.LastError();
            }
            nSetGeneral = kavori.SetGeneralSetting(KAVORI_GENERAL_RESULT_CODE, 3, nullptr);
            nSetProduct = kavori.SetProductSetting(2, KAVORI_PRODUCT_ATTR_InstallSize, 8192, nullptr);
        };
        InstallerWindow installer(callAll);
        ScriptedUser user({
            caller == Caller::kClick ? installer.UserClicksChoose() : [&](HWND) { callAll(); },
            [&](HWND hwndPage) {
                for (const Refused& call : refused) {
                    SCOPED_TRACE(call.pchFunction);
                    EXPECT_EQ(KAVORI_PHASE_REFUSED, call.result.nResult);
                    EXPECT_EQ(std::string(call.pchFunction) + " is refused while the product selection page is shown",
                              call.result.message);
                }
                EXPECT_EQ(0xCCCCu, dwCount);
                EXPECT_EQ(KAVORI_PHASE_SELECTABLE, kavori.GetPhase());
                EXPECT_EQ(KAVORI_OK, nSetGeneral);
                EXPECT_EQ(KAVORI_OK, nSetProduct);
                // The page keeps its rows and their marks.
                EXPECT_EQ((std::vector<std::string>{kCore.text, kLedgerOn.text, kCourierOff.text}), RowTexts(hwndPage));
                EXPECT_EQ("3 KB", TotalText(hwndPage));
                EXPECT_EQ(1, suite.Selected("Harbell Ledger"));
                EXPECT_EQ(0, suite.Selected("Harbell Courier"));
            },
            UserClicksRow(2),
            // Courier's new size shows once its row is drawn again.
            [&](HWND hwndPage) {
                const RowSeen courierBig = {"Harbell Courier Mail 2.0.7", "8 KB", true, false};
                ExpectPage(hwndPage, {{kCore, kLedgerOn, courierBig}, "11 KB", true, 2});
            },
            UserClicks(kNextId),
        });
        int32_t nPageResult = 0;
        uint32_t dwPageCount = 0;
        EXPECT_EQ(KAVORI_OK, suite.Show("Harbell Setup", &nPageResult, &dwPageCount, installer.Handle()));
        EXPECT_EQ(0u, user.StepsLeft());
        EXPECT_EQ(KAVORI_PAGE_NEXT, nPageResult);
        EXPECT_EQ(3u, dwPageCount);
        EXPECT_EQ(1, suite.Selected("Harbell Courier"));
        // With the page gone the same calls work again.
        EXPECT_EQ(KAVORI_OK, kavori.SetPhase(KAVORI_PHASE_CHECKED, &dwCount));
        EXPECT_EQ(3u, dwCount);
    }
}

TEST(SelectionPageReentry, DestroyingTheProductsEndsThePageAsCancelFirst) {
    for (Caller caller : {Caller::kClick, Caller::kTimer}) {
        SCOPED_TRACE(CallerName(caller));
        PageSuite suite;
        ASSERT_NO_FATAL_FAILURE(OpenSuite(suite));
        KavoriLibrary& kavori = suite.Kavori();
        InstallerWindow installer([&] { kavori.DestroyInfo(); });
        DebugOutputCapture output;
        ScriptedUser user({
            UserClicksRow(2),
            caller == Caller::kClick ? installer.UserClicksChoose() : [&](HWND) { kavori.DestroyInfo(); },
        });
        int32_t nPageResult = 0;
        uint32_t dwCount = 0xCCCC;
        EXPECT_EQ(KAVORI_OK, suite.Show("Harbell Setup", &nPageResult, &dwCount, installer.Handle()));
        EXPECT_EQ(0u, user.StepsLeft());
        EXPECT_EQ(KAVORI_PAGE_CANCEL, nPageResult);
        EXPECT_EQ(0u, dwCount);
        EXPECT_EQ(KAVORI_PHASE_NONE, kavori.GetPhase());
        EXPECT_EQ(nullptr, FindPage());
        const std::string trace = output.Text();
        // Cancel came before the products went, and nothing drew a product that was gone.
        size_t nCancel = trace.find("{ KavoriDialog::OnCancel()");
        size_t nDestroyEnd = trace.find("} KAVORI_DestroyInfo()");
        EXPECT_NE(std::string::npos, nCancel) << trace;
        EXPECT_LT(nCancel, nDestroyEnd) << trace;
        EXPECT_EQ(std::string::npos, trace.find("pGetProduct returned NULL")) << trace;
        EXPECT_EQ(std::string::npos, trace.find("pParameter is NULL")) << trace;
    }
}

}  // namespace
