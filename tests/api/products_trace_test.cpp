// The trace of the product exports: the reading of the products nested in its
// export, the names of each derived list, the selection page's refusal. The
// trace is taken from the debugger output, where it goes while no trace file
// is open.
#include "debug_output.h"
#include "kavori_library.h"
#include "products_test_support.h"
#include "test_files.h"
#include "trace_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using ProductsFixture::Suite;

using TraceFixture::ContainsBlock;
using TraceFixture::Joined;

bool ContainsLine(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class ProductsTraceTest : public ::testing::Test {
protected:
    void SetUp() override { Suite({"A", "B"}).Write(dir); }

    TempDir dir;
    // Declared after dir because members initialise in order and this one and both paths read dir;
    // destruction runs in reverse, so the directory outlives the variable.
    ScopedEnvironment registryVariable{"KAVORI_REGISTRY_DIR", dir.Path().c_str()};
    std::string path1 = Suite::ProductsPath(dir);
    std::string path2 = Suite::PlugInsPath(dir);
};

TEST_F(ProductsTraceTest, ThePhasesInTheTrace) {
    // Stands outside the inner block so that it exists before the library is loaded and can still
    // be read once the library object is gone.
    DebugOutputCapture output;
    {
        KavoriLibrary kavori;
        ASSERT_TRUE(kavori.IsLoaded());
        ASSERT_EQ(KAVORI_OK, kavori.InitializeProductInfo(path1.c_str(), path2.c_str(), nullptr));
        // The value 1 keeps A, at position 0, out of the next list, while 0 lets B through; the
        // names traced by NextPhase below depend on this.
        ASSERT_EQ(KAVORI_OK, kavori.SetProductSetting(0, KAVORI_PRODUCT_ATTR_20101, 1, nullptr));
        ASSERT_EQ(KAVORI_OK, kavori.SetProductSetting(1, KAVORI_PRODUCT_ATTR_20101, 0, nullptr));
        ASSERT_EQ(KAVORI_OK, kavori.NextPhase(nullptr));
        // One NextPhase after initialisation does not reach a phase that this call accepts, so it
        // returns the refusal.
        EXPECT_EQ(KAVORI_PHASE_REFUSED, kavori.ShowSelProdDialog("setup.exe", nullptr, "Setup", 101, nullptr, nullptr));
        kavori.DestroyInfo();
    }
    const Lines lines = output.Lines();
    const std::string initialize = "KAVORI_InitializeProductInfo(" + path1 + "," + path2 + ",0x00000000)\n";
    const std::string reading = "ProductsInfo::InitializeProductsInfo(" + path1 + "," + path2 + ")\n";
    // Each nesting level indents by three spaces: the export at 0, the reading at 3, the product
    // at 6. B is looked for separately, so other lines may follow A.
    EXPECT_TRUE(ContainsBlock(lines, {"1\t{ " + initialize, "1\t   { " + reading, "1\t      [Product [A]]\n"}))
        << Joined(lines);
    EXPECT_TRUE(ContainsLine(lines, "1\t      [Product [B]]\n"));
    EXPECT_TRUE(ContainsBlock(lines, {"1\t      { ProductsList::LogInitialProductsInfo()\n", "1\t         [#0 [A]]\n"}))
        << Joined(lines);
    EXPECT_TRUE(ContainsLine(lines, "1\t         [#1 [B]]\n"));
    EXPECT_TRUE(ContainsBlock(
        lines, {"1\t      } ProductsList::LogInitialProductsInfo()\n", "1\t   } " + reading, "1\t} " + initialize}))
        << Joined(lines);

    // The whole call is one block, so a line for A before or after B would break the match.
    const Lines next = {
        "1\t{ KAVORI_NextPhase(0x00000000)\n",        "1\t   { ProductsList::LogProductsNames()\n",
        "1\t      Products in the list:\n",           "1\t      B\n",
        "1\t   } ProductsList::LogProductsNames()\n", "1\t} KAVORI_NextPhase(0x00000000)\n",
    };
    EXPECT_TRUE(ContainsBlock(lines, next)) << Joined(lines);

    const std::string show = "KAVORI_ShowSelProdDialog(setup.exe,0x00000000,Setup,101,0x00000000,0x00000000)\n";
    const std::string page = "ProductsInfo::ShowProductsSelectionDialog(setup.exe,0x00000000)\n";
    // Even when refused, both scopes close, inner before outer.
    const Lines refused = {"1\t{ " + show, "1\t   { " + page, "1\t      Invalid phase.\n", "1\t   } " + page,
                           "1\t} " + show};
    EXPECT_TRUE(ContainsBlock(lines, refused)) << Joined(lines);
    // Adjacent entry and exit show that nothing is traced inside this call.
    EXPECT_TRUE(ContainsBlock(lines, {"1\t{ KAVORI_DestroyInfo()\n", "1\t} KAVORI_DestroyInfo()\n"})) << Joined(lines);
}

}  // namespace
