// The product exports seen from an installer: initialisation with its results
// and messages, the phases, the product setting functions and DestroyInfo.
#include "kavori.h"
#include "kavori_library.h"
#include "products_test_support.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ProductsFixture::ProductSection;
using ProductsFixture::Suite;
using ProductsFixture::SuiteProducts;

// A start value for counts and indexes that no test here expects as an answer. If it is still
// there after a call, the call wrote nothing.
constexpr uint32_t kUntouched = 0xCCCCCCCCu;

class ProductExportsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kavori.IsLoaded()) << KavoriLibrary::Path(); }

    // Writes both files each time. Leaving out the second argument empties the second file, so
    // nothing from an earlier suite survives there.
    void WriteSuite(const std::string& products, const std::string& plugins = "") {
        WriteFileBytes(path1, products);
        WriteFileBytes(path2, plugins);
    }

    int32_t Initialize(uint32_t* pdwCount = nullptr) {
        return kavori.InitializeProductInfo(path1.c_str(), path2.c_str(), pdwCount);
    }

    // A failed get is reported but does not end the test; the caller then sees whatever the buffer
    // holds, at first an empty text. Texts are limited to 1023 characters here.
    std::string Text(uint32_t dwProduct, uint32_t dwId) {
        char szText[1024] = {};
        EXPECT_EQ(KAVORI_OK, kavori.GetProductSetting(dwProduct, dwId, nullptr, szText, sizeof(szText)));
        return szText;
    }

    int32_t Integer(uint32_t dwProduct, uint32_t dwId) {
        // An unlikely start value, so a get that reports success without writing the integer shows
        // up in the caller's comparison.
        int32_t nValue = 0x5EEDBEEF;
        EXPECT_EQ(KAVORI_OK, kavori.GetProductSetting(dwProduct, dwId, &nValue, nullptr, 0));
        return nValue;
    }

    // The product names of the current phase, by position.
    std::vector<std::string> Names(uint32_t dwCount) {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < dwCount; ++i) {
            names.push_back(Text(i, KAVORI_PRODUCT_ProductName));
        }
        char szText[16] = "untouched";
        EXPECT_EQ(KAVORI_NO_SUCH_PRODUCT,
                  kavori.GetProductSetting(dwCount, KAVORI_PRODUCT_ProductName, nullptr, szText, 16));
        return names;
    }

    // Sets an attribute on the named products of the current phase.
    void SetOn(uint32_t dwId, const std::vector<std::pair<const char*, int32_t>>& values) {
        // Products are found by name for each value, because a position is valid only within one
        // phase: it shifts as soon as a product before it drops out. A failed ASSERT leaves only
        // this helper, and the calling test goes on.
        for (const auto& value : values) {
            uint32_t dwIndex = kUntouched;
            ASSERT_EQ(KAVORI_OK, kavori.GetProductIndex(value.first, &dwIndex)) << value.first;
            ASSERT_EQ(KAVORI_OK, kavori.SetProductSetting(dwIndex, dwId, value.second, nullptr)) << value.first;
        }
    }

    TempDir dir;
    ScopedEnvironment registryVariable{"KAVORI_REGISTRY_DIR", dir.Path().c_str()};
    std::string path1 = Suite::ProductsPath(dir);
    std::string path2 = Suite::PlugInsPath(dir);
    KavoriLibrary kavori;
};

TEST_F(ProductExportsTest, InitializationReadsBothFilesAndEntersPhaseOne) {
    WriteSuite(SuiteProducts({"Harbell Core", "Harbell Ledger", "Harbell Courier"}) +
                   ProductSection("Harbell Core", "DisplayName=Harbell Core Services\nMayBeDeselected=0\n") +
                   ProductSection("Harbell Ledger") + ProductSection("Harbell Courier"),
               "[Harbell Core.dll]\nInstallMode=1\n[Harbell Ledger.dll]\nInstallMode=0\n");
    uint32_t dwCount = kUntouched;
    ASSERT_EQ(KAVORI_OK, Initialize(&dwCount));
    EXPECT_EQ(3u, dwCount);
    EXPECT_EQ(1u, kavori.GetPhase());
    EXPECT_EQ("", kavori.LastError());
    EXPECT_EQ((std::vector<std::string>{"Harbell Core", "Harbell Ledger", "Harbell Courier"}), Names(dwCount));
    EXPECT_EQ("Harbell Core Services", Text(0, KAVORI_PRODUCT_DisplayName));
    EXPECT_EQ("Harbell Ledger", Text(1, KAVORI_PRODUCT_DisplayName)) << "DisplayName defaults to ProductName";
    EXPECT_EQ(0, Integer(0, KAVORI_PRODUCT_MayBeDeselected));
    EXPECT_EQ(1, Integer(2, KAVORI_PRODUCT_MayBeDeselected));
    EXPECT_EQ(1, Integer(0, KAVORI_PRODUCT_InstallMode)) << "from the second file";
    EXPECT_EQ(0, Integer(2, KAVORI_PRODUCT_InstallMode)) << "no section there: the default";

    uint32_t dwIndex = kUntouched;
    EXPECT_EQ(KAVORI_OK, kavori.GetProductIndex("HARBELL courier", &dwIndex));
    EXPECT_EQ(2u, dwIndex);
    EXPECT_EQ(KAVORI_OK, kavori.GetProductIndex("Harbell Ledger", nullptr));
    dwIndex = kUntouched;
    EXPECT_EQ(KAVORI_NO_SUCH_PRODUCT, kavori.GetProductIndex("Harbell Core Services", &dwIndex))
        << "found by ProductName, not DisplayName";
    EXPECT_EQ(kUntouched, dwIndex);
}

TEST_F(ProductExportsTest, NoProductsIsNotAFailure) {
    struct Case {
        const char* pchName;
        bool bWriteFile;
        std::string products;
    };
    const Case cases[] = {{"no file", false, ""}, {"no section", true, "[Other]\nProduct1Description=A\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        RemoveFile(path1);
        if (c.bWriteFile) {
            WriteSuite(c.products);
        }
        uint32_t dwCount = kUntouched;
        EXPECT_EQ(KAVORI_OK, Initialize(&dwCount));
        EXPECT_EQ(0u, dwCount);
        EXPECT_EQ(1u, kavori.GetPhase());
        EXPECT_EQ(KAVORI_NO_SUCH_PRODUCT, kavori.GetProductSetting(0, KAVORI_PRODUCT_ProductName, nullptr, nullptr, 0));
    }
}

TEST_F(ProductExportsTest, AFailedReadingNamesTheSettingAndTheProduct) {
    const std::string longName(1100, 'L');
    struct Case {
        const char* pchName;
        std::string products;
        int32_t nResult;
        std::string message;
    };
    const Case cases[] = {
        {"ShortName missing in the first product", SuiteProducts({"A"}) + "[A]\nTargetDirectory=A\nPlugInDLL=a.dll\n",
         KAVORI_STORAGE_FAILURE, "Unable to read setting ShortName for the product A"},
        {"PlugInDLL missing", SuiteProducts({"A"}) + "[A]\nShortName=A\nTargetDirectory=A\nDisplayName=Alpha\n",
         KAVORI_STORAGE_FAILURE, "Unable to read setting PlugInDLL for the product Alpha"},
        {"PlugInDLL empty, DisplayName from ProductName",
         SuiteProducts({"A"}) + "[A]\nShortName=A\nTargetDirectory=A\nPlugInDLL=\n", KAVORI_STORAGE_FAILURE,
         "Unable to read setting PlugInDLL for the product A"},
        {"the third product fails",
         SuiteProducts({"A", "B", "C"}) + ProductSection("A") + ProductSection("B") +
             "[C]\nShortName=C\nDisplayName=Gamma\nPlugInDLL=c.dll\n",
         KAVORI_STORAGE_FAILURE, "Unable to read setting TargetDirectory for the product Gamma"},
        // The message is formatted after the failing product is gone, from the copy.
        {"a long display name",
         SuiteProducts({"A"}) + "[A]\nShortName=A\nTargetDirectory=A\nDisplayName=" + longName + "\n",
         KAVORI_STORAGE_FAILURE, ("Unable to read setting PlugInDLL for the product " + longName).substr(0, 1023)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        // Start from a phase with products, to see them go.
        Suite({"Old"}).Write(dir);
        ASSERT_EQ(KAVORI_OK, Initialize());
        WriteSuite(c.products);
        uint32_t dwCount = kUntouched;
        EXPECT_EQ(c.nResult, Initialize(&dwCount));
        EXPECT_EQ(c.message, kavori.LastError());
        EXPECT_EQ(kUntouched, dwCount) << "the count is written only on success";
        EXPECT_EQ(0u, kavori.GetPhase());
        EXPECT_EQ(KAVORI_NO_SUCH_PRODUCT, kavori.GetProductSetting(0, KAVORI_PRODUCT_ProductName, nullptr, nullptr, 0));
        EXPECT_EQ(KAVORI_NO_SUCH_PRODUCT, kavori.GetProductIndex("A", nullptr));
        EXPECT_EQ(KAVORI_PHASE_REFUSED, kavori.SetPhase(1, nullptr));
    }
}

TEST_F(ProductExportsTest, ThePhasesOfAnInstallation) {
    WriteSuite(SuiteProducts({"A", "B", "C", "D", "E"}) + ProductSection("A") + ProductSection("B") +
               ProductSection("C", "AlwaysCallPlugInDLL=1\n") + ProductSection("D") + ProductSection("E"));
    uint32_t dwCount = 0;
    ASSERT_EQ(KAVORI_OK, Initialize(&dwCount));
    ASSERT_EQ(5u, dwCount);

    // Phase 1 to 2: E fails the installer's checks.
    SetOn(KAVORI_PRODUCT_ATTR_20101, {{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}, {"E", 1}});
    ASSERT_EQ(KAVORI_OK, kavori.NextPhase(&dwCount));
    EXPECT_EQ(2u, kavori.GetPhase());
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "D"}), Names(dwCount));

    // Phase 2 to 3: nothing to do for C and D, but C's plug-in is always called.
    SetOn(KAVORI_PRODUCT_ATTR_20118, {{"A", 0}, {"B", 0}, {"C", 1}, {"D", 1}});
    ASSERT_EQ(KAVORI_OK, kavori.NextPhase(&dwCount));
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), Names(dwCount));
    uint32_t dwIndex = kUntouched;
    ASSERT_EQ(KAVORI_OK, kavori.GetProductIndex("C", &dwIndex));
    EXPECT_EQ(2u, dwIndex);

    // The page cannot be shown: 7, the result -1, the count not written, and
    // the message says why.
    int32_t nPageResult = 1234;
    uint32_t dwPageCount = kUntouched;
    EXPECT_EQ(KAVORI_PHASE_REFUSED,
              kavori.ShowSelProdDialog("setup.exe", nullptr, "Setup", 101, &nPageResult, &dwPageCount));
    EXPECT_EQ(KAVORI_PAGE_NOT_SHOWN, nPageResult);
    EXPECT_EQ(kUntouched, dwPageCount);
    EXPECT_EQ(3u, kavori.GetPhase());
#ifdef _WIN32
    EXPECT_EQ("Unable to load the resource module [setup.exe] (system error 126)", kavori.LastError());
#else
    EXPECT_EQ("The product selection page cannot be shown: this build has no window system", kavori.LastError());
#endif

    // Phase 3 to 4: the selected products with nothing holding them back.
    SetOn(KAVORI_PRODUCT_ATTR_Selected, {{"A", 1}, {"B", 1}, {"C", 1}});
    SetOn(KAVORI_PRODUCT_ATTR_20119, {{"A", 0}, {"B", 1}, {"C", 0}});
    ASSERT_EQ(KAVORI_OK, kavori.NextPhase(&dwCount));
    EXPECT_EQ(4u, kavori.GetPhase());
    EXPECT_EQ((std::vector<std::string>{"A"}), Names(dwCount)) << "C: 0x20118 is 1";

    // Refusals answer 7 with no message and leave the phase and the count alone.
    uint32_t dwRefused = kUntouched;
    EXPECT_EQ(KAVORI_PHASE_REFUSED, kavori.NextPhase(&dwRefused));
    EXPECT_EQ(KAVORI_PHASE_REFUSED, kavori.SetPhase(5, &dwRefused));
    EXPECT_EQ(kUntouched, dwRefused);
    EXPECT_EQ(4u, kavori.GetPhase());
    EXPECT_EQ("", kavori.LastError());
    nPageResult = 1234;
    EXPECT_EQ(KAVORI_PHASE_REFUSED,
              kavori.ShowSelProdDialog("setup.exe", nullptr, "Setup", 101, &nPageResult, nullptr));
    EXPECT_EQ(1234, nPageResult) << "outside phase 3 the result is not written";

    // Back to 2, where B may now be held back too; forward re-derives 3 and 4.
    ASSERT_EQ(KAVORI_OK, kavori.SetPhase(2, &dwCount));
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "D"}), Names(dwCount));
    ASSERT_EQ(KAVORI_OK, kavori.SetPhase(4, &dwCount));
    EXPECT_EQ((std::vector<std::string>{"A"}), Names(dwCount));
    ASSERT_EQ(KAVORI_OK, kavori.SetPhase(2, &dwCount));
    SetOn(KAVORI_PRODUCT_ATTR_20118, {{"A", 1}});
    ASSERT_EQ(KAVORI_OK, kavori.NextPhase(&dwCount));
    EXPECT_EQ(3u, kavori.GetPhase());
    EXPECT_EQ((std::vector<std::string>{"B", "C"}), Names(dwCount));
    dwRefused = kUntouched;
    EXPECT_EQ(KAVORI_PHASE_REFUSED, kavori.SetPhase(4, &dwRefused)) << "phase 4 must be entered again first";
    EXPECT_EQ(kUntouched, dwRefused);
    ASSERT_EQ(KAVORI_OK, kavori.SetPhase(0, &dwCount));
    EXPECT_EQ(0u, dwCount);
    EXPECT_EQ(KAVORI_NO_SUCH_PRODUCT, kavori.GetProductIndex("A", nullptr));
    EXPECT_EQ(KAVORI_PHASE_REFUSED, kavori.NextPhase(nullptr));
    ASSERT_EQ(KAVORI_OK, kavori.SetPhase(1, &dwCount));
    EXPECT_EQ(5u, dwCount);
}

TEST_F(ProductExportsTest, TheProductSettingFunctions) {
    WriteSuite(SuiteProducts({"A", "B"}) + ProductSection("A", "DisplayName=Alpha\n") + ProductSection("B"),
               "[A.dll]\nInstallMode=0\n");
    ASSERT_EQ(KAVORI_OK, Initialize());

    // Get: integers, texts, a short buffer.
    EXPECT_EQ(0, Integer(0, KAVORI_PRODUCT_InstallMode));
    char szShort[3] = {'\xcc', '\xcc', '\xcc'};
    EXPECT_EQ(KAVORI_OK, kavori.GetProductSetting(0, KAVORI_PRODUCT_DisplayName, nullptr, szShort, sizeof(szShort)));
    EXPECT_EQ(std::string("Al"), std::string(szShort));

    // Set, Write and Read back through the files.
    ASSERT_EQ(KAVORI_OK, kavori.SetProductSetting(0, KAVORI_PRODUCT_InstallMode, 1, nullptr));
    ASSERT_EQ(KAVORI_OK, kavori.WriteProductSetting(0, KAVORI_PRODUCT_InstallMode));
    ASSERT_EQ(KAVORI_OK, kavori.SetProductSetting(1, KAVORI_PRODUCT_InstallationDirectory, 0, "C:\\Suite\\B"));
    ASSERT_EQ(KAVORI_OK, kavori.WriteProductSetting(1, KAVORI_PRODUCT_InstallationDirectory));
    ASSERT_EQ(KAVORI_OK, kavori.SetProductSetting(0, KAVORI_PRODUCT_ShortName, 0, "Renamed"));
    ASSERT_EQ(KAVORI_OK, kavori.WriteProductSetting(0, KAVORI_PRODUCT_ShortName));
    EXPECT_NE(std::string::npos, ReadFileBytes(path2).find("InstallationDirectory=C:\\Suite\\B"));
    EXPECT_NE(std::string::npos, ReadFileBytes(path1).find("ShortName=Renamed"));
    ASSERT_EQ(KAVORI_OK, kavori.SetProductSetting(1, KAVORI_PRODUCT_InstallationDirectory, 0, "changed"));
    ASSERT_EQ(KAVORI_OK, kavori.ReadProductSetting(1, KAVORI_PRODUCT_InstallationDirectory));
    EXPECT_EQ("C:\\Suite\\B", Text(1, KAVORI_PRODUCT_InstallationDirectory));
    EXPECT_EQ("", kavori.LastError());

    // A new initialisation reads what was written, each in its own section.
    uint32_t dwCount = 0;
    ASSERT_EQ(KAVORI_OK, Initialize(&dwCount));
    ASSERT_EQ(2u, dwCount);
    EXPECT_EQ(1, Integer(0, KAVORI_PRODUCT_InstallMode));
    EXPECT_EQ(0, Integer(1, KAVORI_PRODUCT_InstallMode));
    EXPECT_EQ("Renamed", Text(0, KAVORI_PRODUCT_ShortName));
    EXPECT_EQ("B", Text(1, KAVORI_PRODUCT_ShortName));

    // Delete removes the stored value; the value in memory stays.
    ASSERT_EQ(KAVORI_OK, kavori.DeleteProductSetting(1, KAVORI_PRODUCT_InstallationDirectory));
    EXPECT_EQ(std::string::npos, ReadFileBytes(path2).find("InstallationDirectory"));
    ASSERT_EQ(KAVORI_OK, kavori.SetProductSetting(1, KAVORI_PRODUCT_InstallationDirectory, 0, "in memory"));
    EXPECT_EQ(KAVORI_STORAGE_FAILURE, kavori.ReadProductSetting(1, KAVORI_PRODUCT_InstallationDirectory));
    EXPECT_EQ("Unable to read setting InstallationDirectory for the product B", kavori.LastError());
    EXPECT_EQ("in memory", Text(1, KAVORI_PRODUCT_InstallationDirectory)) << "no default replaced it";
}

TEST_F(ProductExportsTest, RefusedProductRequests) {
    Suite({"A"}).Write(dir);
    ASSERT_EQ(KAVORI_OK, Initialize());
    struct Case {
        const char* pchName;
        int32_t (*pfnCall)(KavoriLibrary&);
        int32_t nResult;
        const char* pchMessage;
    };
    const Case cases[] = {
        {"get, no such product",
         [](KavoriLibrary& k) { return k.GetProductSetting(1, KAVORI_PRODUCT_ProductName, nullptr, nullptr, 0); },
         KAVORI_NO_SUCH_PRODUCT, ""},
        {"set, no such product",
         [](KavoriLibrary& k) { return k.SetProductSetting(0xFFFFFFFFu, KAVORI_PRODUCT_ATTR_Selected, 1, nullptr); },
         KAVORI_NO_SUCH_PRODUCT, ""},
        {"delete, no such product",
         [](KavoriLibrary& k) { return k.DeleteProductSetting(1, KAVORI_PRODUCT_InstallMode); }, KAVORI_NO_SUCH_PRODUCT,
         ""},
        {"read, no such product", [](KavoriLibrary& k) { return k.ReadProductSetting(1, KAVORI_PRODUCT_InstallMode); },
         KAVORI_NO_SUCH_PRODUCT, ""},
        {"write, no such product",
         [](KavoriLibrary& k) { return k.WriteProductSetting(1, KAVORI_PRODUCT_InstallMode); }, KAVORI_NO_SUCH_PRODUCT,
         ""},
        {"get, no value yet",
         [](KavoriLibrary& k) { return k.GetProductSetting(0, KAVORI_PRODUCT_ATTR_Selected, nullptr, nullptr, 0); },
         KAVORI_REFUSED, ""},
        {"set, general identifier",
         [](KavoriLibrary& k) { return k.SetProductSetting(0, KAVORI_GENERAL_SuiteName, 0, "x"); }, KAVORI_REFUSED, ""},
        {"set, unknown identifier", [](KavoriLibrary& k) { return k.SetProductSetting(0, 0x202FF, 1, "x"); },
         KAVORI_REFUSED, ""},
        {"delete an attribute",
         [](KavoriLibrary& k) { return k.DeleteProductSetting(0, KAVORI_PRODUCT_ATTR_Selected); }, KAVORI_REFUSED, ""},
        {"read an attribute", [](KavoriLibrary& k) { return k.ReadProductSetting(0, KAVORI_PRODUCT_ATTR_Selected); },
         KAVORI_REFUSED, "Unspecified error has occured during reading setting Selected for the product A\n"},
        {"write ProductName, which has no storage",
         [](KavoriLibrary& k) { return k.WriteProductSetting(0, KAVORI_PRODUCT_ProductName); }, KAVORI_STORAGE_FAILURE,
         "Unable to write setting ProductName for the product A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        EXPECT_EQ(c.nResult, c.pfnCall(kavori));
        EXPECT_EQ(c.pchMessage, kavori.LastError());
    }
}

TEST_F(ProductExportsTest, DestroyInfoGoesBackToPhaseZero) {
    Suite({"A", "B"}).Write(dir);
    ASSERT_EQ(KAVORI_OK, Initialize());
    SetOn(KAVORI_PRODUCT_ATTR_20101, {{"A", 0}, {"B", 0}});
    ASSERT_EQ(KAVORI_OK, kavori.NextPhase(nullptr));
    ASSERT_EQ(KAVORI_INVALID_PARAMETER, kavori.InitializeGeneralInfo(nullptr, nullptr));

    kavori.DestroyInfo();
    EXPECT_EQ(0u, kavori.GetPhase());
    EXPECT_EQ("Invalid parameter in the function KAVORI_InitializeGeneralInfo", kavori.LastError())
        << "DestroyInfo leaves the message alone";
    for (uint32_t dwPhase = 0; dwPhase <= 2; ++dwPhase) {
        SCOPED_TRACE(dwPhase);
        uint32_t dwCount = kUntouched;
        ASSERT_EQ(KAVORI_OK, kavori.SetPhase(dwPhase, &dwCount)) << "the phases reached stay reachable";
        EXPECT_EQ(0u, dwCount);
        EXPECT_EQ(KAVORI_NO_SUCH_PRODUCT, kavori.GetProductIndex("A", nullptr));
        EXPECT_EQ(KAVORI_NO_SUCH_PRODUCT, kavori.SetProductSetting(0, KAVORI_PRODUCT_ATTR_Selected, 1, nullptr));
    }
    EXPECT_EQ(KAVORI_PHASE_REFUSED, kavori.SetPhase(3, nullptr));

    // The library can be initialised again; a second DestroyInfo is harmless.
    uint32_t dwCount = 0;
    ASSERT_EQ(KAVORI_OK, Initialize(&dwCount));
    EXPECT_EQ(2u, dwCount);
    EXPECT_EQ(1u, kavori.GetPhase());
    kavori.DestroyInfo();
    kavori.DestroyInfo();
    EXPECT_EQ(0u, kavori.GetPhase());
}

TEST_F(ProductExportsTest, AnotherInitialisationReplacesTheProducts) {
    Suite({"A", "B"}).Write(dir);
    ASSERT_EQ(KAVORI_OK, Initialize());
    ASSERT_EQ(KAVORI_OK, kavori.SetProductSetting(0, KAVORI_PRODUCT_ATTR_Selected, 1, nullptr));

    Suite({"C"}).Write(dir);
    uint32_t dwCount = 0;
    ASSERT_EQ(KAVORI_OK, Initialize(&dwCount));
    EXPECT_EQ((std::vector<std::string>{"C"}), Names(dwCount));
    EXPECT_EQ(KAVORI_NO_SUCH_PRODUCT, kavori.GetProductIndex("A", nullptr));
    EXPECT_EQ(KAVORI_REFUSED, kavori.GetProductSetting(0, KAVORI_PRODUCT_ATTR_Selected, nullptr, nullptr, 0))
        << "a new product";
}

}  // namespace
