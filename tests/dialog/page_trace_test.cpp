// The trace of one whole showing through kavori.dll, line by line: the export,
// the products' operation, the frame and the page, and the end by Next.
#include "debug_output.h"
#include "dialog/page_suite.h"
#include "dialog/scripted_user.h"
#include "dialog/test_page.h"
#include "trace_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TraceFixture::PointerText;

// The whole list of lines is compared at once, so an extra, missing or reordered line fails the
// test. Setup is done before the capture starts, which keeps the lines of Open out of the result.
TEST(SelectionPageTrace, AWholeShowingLineByLine) {
    SuiteProduct core = MakeProduct("Harbell Core", "Harbell Core Services", "5.1.20", 2048, 1);
    SuiteProduct ledger = MakeProduct("Harbell Ledger", "Harbell Ledger", "3.4", 1024, 0);
    // Ledger is second in the list, index 1, and is not installed; the DLL name makes it the
    // product the trace reports as [1].
    ledger.uninstDll = "hbledgun.dll";
    PageSuite suite;
    ASSERT_NO_FATAL_FAILURE(suite.Open({core, ledger}, 4096));
    ParentWindow parent;

    DebugOutputCapture output;
    // The common row is at 0 and Core at 1, so row 2 is Ledger. The click on it has no trace line
    // of its own: the expected lines go straight from showing the dialog to OnNext.
    ScriptedUser user({UserClicksRow(2), UserClicks(kNextId)});
    int32_t nPageResult = 0;
    uint32_t dwCount = 0;
    // The export shows the whole identifier, the frame its low 16 bits.
    const uint32_t dwBitmapId = 0x10065;
    ASSERT_EQ(KAVORI_OK, suite.Show("Harbell Setup", &nPageResult, &dwCount, parent.Handle(), dwBitmapId));
    EXPECT_EQ(KAVORI_PAGE_NEXT, nPageResult);

    const std::string module = PageSuite::ModulePath();
    // 65637 is 0x10065 in decimal; the frame's line below has 101, which is 0x0065, its low 16
    // bits.
    const std::string show = "KAVORI_ShowSelProdDialog(" + module + "," + PointerText(parent.Handle()) +
                             ",Harbell Setup,65637," + PointerText(&nPageResult) + "," + PointerText(&dwCount) + ")\n";
    const std::string products =
        "ProductsInfo::ShowProductsSelectionDialog(" + module + "," + PointerText(parent.Handle()) + ")\n";
    const std::string frame = "KavoriDialog::KavoriDialog(" + module + ",101,Harbell Setup,101,1)\n";
    const std::string exists = "ProductsList::NotInstalledUninstallableProductExists()\n";
    // Each call opens and closes with the same text, indented three spaces deeper per level.
    // UpdateData must appear inside EndDialog, not after it.
    const std::vector<std::string> expected = {
        "1\t{ " + show,
        "1\t   { " + products,
        "1\t      { " + frame,
        "1\t      } " + frame,
        "1\t      { KavoriDialog::ShowDialog()\n",
        "1\t         Initializing controls...\n",
        "1\t         { SelProductsDlg::InitControls()\n",
        "1\t            { " + exists,
        "1\t               There is not-installed uninstallable product in the list: [1].\n",
        "1\t            } " + exists,
        "1\t         } SelProductsDlg::InitControls()\n",
        "1\t         Showing dialog...\n",
        "1\t         { KavoriDialog::OnNext()\n",
        "1\t            { KavoriDialog::EndDialog(1)\n",
        "1\t               { SelProductsDlg::UpdateData()\n",
        "1\t               } SelProductsDlg::UpdateData()\n",
        "1\t            } KavoriDialog::EndDialog(1)\n",
        "1\t         } KavoriDialog::OnNext()\n",
        "1\t      } KavoriDialog::ShowDialog()\n",
        "1\t   } " + products,
        "1\t} " + show,
    };
    EXPECT_EQ(expected, output.Lines());
}

}  // namespace
