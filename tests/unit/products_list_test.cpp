// Products and product lists: reading the product information file, where each
// product's storages point, searching, filtering and the list's own traces.
#include "products/products_list.h"
#include "kavori.h"
#include "products/product.h"
#include "products/product_entries.h"
#include "products/product_filter.h"
#include "products_test_support.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using ProductsFixture::ProductSection;
using ProductsFixture::Suite;
using ProductsFixture::SuiteProducts;

// Goes through GetProductsCount and GetProduct, so the result shows the list's own order. A null
// ProductName becomes "(none)", because a std::string must not be built from a null pointer.
std::vector<std::string> Names(const ProductsList& list) {
    std::vector<std::string> names;
    for (DWORD i = 0; i < list.GetProductsCount(); ++i) {
        const char* pchName = list.GetProduct(i)->GetSettings()->GetStringValue(KAVORI_PRODUCT_ProductName);
        names.push_back(pchName != nullptr ? pchName : "(none)");
    }
    return names;
}

// Compares whole trace lines, so the caller must give the leading "1\t", any indentation and the
// closing "\n" exactly.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each test gets its own directory, paths and failure record. A test that loops over cases shares
// all three between its cases and must rewrite the files itself.
class ProductsListTest : public ::testing::Test {
protected:
    std::string Path1() const { return Suite::ProductsPath(dir); }
    std::string Path2() const { return Suite::PlugInsPath(dir); }

    // Passes pointers into path1 and path2, not into temporaries from Path1() and Path2(), which
    // would be gone when the call returns. As members, the strings outlive any list a test
    // declares in its body.
    Status Read(FullProductsList& list) { return list.ReadProducts(path1.c_str(), path2.c_str(), &failure); }

    // Writes both files every time, even when plugins is empty, so nothing from an earlier case of
    // the same test stays in the second file.
    void WriteSuite(const std::string& products, const std::string& plugins = "") {
        WriteFileBytes(Path1(), products);
        WriteFileBytes(Path2(), plugins);
    }

    // Must stay above path1 and path2: members are initialised in declaration order, and both
    // initialisers ask dir for its path.
    TempDir dir;
    // The storages borrow the paths, as they borrow the library's path buffers.
    std::string path1 = Path1();
    std::string path2 = Path2();
    ReadFailure failure;
};

TEST_F(ProductsListTest, TheListEndsAtAMissingEmptyOrErrorEntry) {
    struct Case {
        const char* pchName;
        std::string suiteProducts;
        std::vector<std::string> expected;
    };
    // In the rows with a third entry, C stands after the entry that ends the list. An expected
    // {"A"} therefore means that the reading stopped there and did not merely skip one entry.
    const Case cases[] = {
        {"two entries", "[Suite Products]\nProduct1Description=A\nProduct2Description=B\n", {"A", "B"}},
        {"a gap", "[Suite Products]\nProduct1Description=A\nProduct3Description=C\n", {"A"}},
        {"error", "[Suite Products]\nProduct1Description=A\nProduct2Description=error\nProduct3Description=C\n", {"A"}},
        {"Error", "[Suite Products]\nProduct1Description=A\nProduct2Description=Error\nProduct3Description=C\n", {"A"}},
        {"ERROR", "[Suite Products]\nProduct1Description=A\nProduct2Description=ERROR\nProduct3Description=C\n", {"A"}},
        {"empty value",
         "[Suite Products]\nProduct1Description=A\nProduct2Description=\nProduct3Description=C\n",
         {"A"}},
        {"error first", "[Suite Products]\nProduct1Description=eRRoR\nProduct2Description=B\n", {}},
        {"no entries", "[Suite Products]\n", {}},
        {"no section", "[Other]\nProduct1Description=A\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        // All three sections are there in every case, so a short result can come only from the
        // entries and not from a product whose section is missing.
        WriteSuite(c.suiteProducts + ProductSection("A") + ProductSection("B") + ProductSection("C"));
        FullProductsList list;
        EXPECT_EQ(kStatusOk, Read(list));
        EXPECT_EQ(c.expected, Names(list));
    }
}

// Neither file is written here. A missing product information file counts as an empty suite and
// not as a failure.
TEST_F(ProductsListTest, NoFileGivesNoProducts) {
    FullProductsList list;
    EXPECT_EQ(kStatusOk, Read(list));
    EXPECT_EQ(0u, list.GetProductsCount());
}

// Many entries may name one section, which keeps these files small.
std::vector<std::string> ManyEntries(size_t nSame, const std::vector<std::string>& tail) {
    // The repeated "P" entries come first and the tail follows, so the tail's first name is entry
    // nSame + 1, counted from 1.
    std::vector<std::string> names(nSame, "P");
    names.insert(names.end(), tail.begin(), tail.end());
    return names;
}

TEST_F(ProductsListTest, OneHundredThirtyEntriesGiveTheFirst127) {
    // 126 entries of P put "Last" at number 127, index 126, the last that fits. Beyond1 to Beyond3
    // are numbers 128 to 130.
    const std::vector<std::string> names = ManyEntries(126, {"Last", "Beyond1", "Beyond2", "Beyond3"});
    WriteSuite(SuiteProducts(names) + ProductSection("P") + ProductSection("Last") + ProductSection("Beyond1") +
               ProductSection("Beyond2") + ProductSection("Beyond3"));
    TraceCapture trace;
    FullProductsList list;
    ASSERT_EQ(kStatusOk, Read(list));
    ASSERT_EQ(127u, list.GetProductsCount());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 127), Names(list));
    // Index 127 is the first past the end. 0xFFFFFFFF is the largest DWORD, the value that -1
    // turns into, and must give null as well.
    EXPECT_EQ(nullptr, list.GetProduct(127));
    EXPECT_EQ(nullptr, list.GetProduct(0xFFFFFFFFu));
    // The products beyond the 127th are read in full (and then destroyed).
    const std::vector<std::string> lines = trace.Lines();
    // Beyond3 is the last entry of the suite, so whatever is traced from this line on belongs to
    // its reading.
    auto itBeyond = std::find(lines.begin(), lines.end(), "1\t[Product [Beyond3]]\n");
    ASSERT_NE(lines.end(), itBeyond);
    // Down to the last setting of the initial read.
    EXPECT_NE(lines.end(), std::find_if(itBeyond, lines.end(), [](const std::string& line) {
                  // The search starts at Beyond3's own line. From the start of the trace it would
                  // already succeed with the first P.
                  return line.find("Reading setting [InitialSelected]...") != std::string::npos;
              }));
}

TEST_F(ProductsListTest, AFailureBeyondThe127thStillFailsTheReading) {
    // The 128th, which the list has no room for, has no ShortName.
    WriteSuite(SuiteProducts(ManyEntries(127, {"Broken"})) + ProductSection("P") +
               "[Broken]\nTargetDirectory=x\nPlugInDLL=x.dll\n");
    FullProductsList list;
    EXPECT_EQ(kStatusStorageFailure, Read(list));
    // The 127 products that were read without trouble are dropped too: a failed reading leaves an
    // empty list, not a partial one.
    EXPECT_EQ(0u, list.GetProductsCount());
    EXPECT_STREQ("ShortName", failure.GetSettingName());
}

TEST_F(ProductsListTest, AFailureInTheThirdProductLeavesNoProducts) {
    // Only C is incomplete. D after it is valid, so the absence of D's trace line below shows that
    // the reading stopped, not that D could not be read.
    WriteSuite(SuiteProducts({"A", "B", "C", "D"}) + ProductSection("A") + ProductSection("B") +
               "[C]\nTargetDirectory=C\nPlugInDLL=C.dll\n" + ProductSection("D"));
    TraceCapture trace;
    FullProductsList list;
    EXPECT_EQ(kStatusStorageFailure, Read(list));
    EXPECT_EQ(0u, list.GetProductsCount());
    EXPECT_EQ(nullptr, list.GetProduct(0));
    // ShortName is read before DisplayName has a value: the product goes by its ProductName.
    EXPECT_STREQ("ShortName", failure.GetSettingName());
    EXPECT_STREQ("C", failure.GetProductName());
    EXPECT_FALSE(Contains(trace.Lines(), "1\t[Product [D]]\n")) << "nothing is read after the failure";
}

TEST_F(ProductsListTest, AMissingOrEmptyPlugInDllFailsWithTheDisplayName) {
    struct Case {
        const char* pchName;
        std::string section;
        const char* pchDisplayName;
    };
    // DisplayName stands after PlugInDLL in the second case and is still reported, so the name in
    // the failure does not depend on the order of the keys in the section.
    const Case cases[] = {
        {"no key", "[B]\nShortName=B\nTargetDirectory=B\nDisplayName=Bee Display\n", "Bee Display"},
        {"empty value", "[B]\nShortName=B\nTargetDirectory=B\nPlugInDLL=\nDisplayName=Bee Display\n", "Bee Display"},
        // DisplayName defaults to ProductName.
        {"no display name", "[B]\nShortName=B\nTargetDirectory=B\n", "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        // A is complete and comes first, so the count of 0 below also shows that a product already
        // read does not stay.
        WriteSuite(SuiteProducts({"A", "B"}) + ProductSection("A") + c.section);
        FullProductsList list;
        EXPECT_EQ(kStatusStorageFailure, Read(list));
        EXPECT_EQ(0u, list.GetProductsCount());
        EXPECT_STREQ("PlugInDLL", failure.GetSettingName());
        ASSERT_NE(nullptr, failure.GetProductName());
        EXPECT_STREQ(c.pchDisplayName, failure.GetProductName());
    }
}

TEST_F(ProductsListTest, AProductThatCannotBeCreatedGivesNoMemory) {
    Suite({"A", "B"}).Write(dir);
    FullProductsList list;
    {
        // With no allocation allowed, already the creation of the first product fails. The block
        // ends the limit before the remaining checks run.
        AllocationFailure noMemory(0);
        EXPECT_EQ(kStatusNoMemory, Read(list));
    }
    EXPECT_EQ(0u, list.GetProductsCount());
    // No setting was being read when the creation failed, so there is only a product name to
    // report. This is how such a failure differs from one in a setting, which gives both names.
    EXPECT_EQ(nullptr, failure.GetSettingName());
    EXPECT_STREQ("A", failure.GetProductName()) << "the product that could not be made";
}

TEST_F(ProductsListTest, RunningOutOfMemoryInALaterProductLeavesNoProducts) {
    // How many allocations reading one product takes: the fewest with which it succeeds.
    Suite({"A"}).Write(dir);
    // Takes a fresh list for each try, so no try profits from what an earlier one allocated. The
    // limit is declared after the list and is therefore lifted before the list is destroyed.
    auto readsWith = [this](int nAllowed) {
        FullProductsList list;
        AllocationFailure noMemory(nAllowed);
        return Read(list) == kStatusOk;
    };
    int nLow = 0;
    int nHigh = 1 << 20;
    // The search below relies on its upper end succeeding. If 1048576 allocations were not enough,
    // its result would mean nothing.
    ASSERT_TRUE(readsWith(nHigh));
    // Halves the range while keeping two rules: nHigh allocations are enough, and any number below
    // nLow is too few. When the two meet, that number is the fewest that suffice. This needs
    // success to be monotonic: once a number is enough, every larger one is too.
    while (nLow < nHigh) {
        // Rounds down, so the middle is always below nHigh and each step shrinks the range. With 3
        // and 4 it tries 3, and then either nHigh becomes 3 or nLow becomes 4.
        int nMiddle = nLow + (nHigh - nLow) / 2;
        if (readsWith(nMiddle)) {
            nHigh = nMiddle;
        } else {
            nLow = nMiddle + 1;
        }
    }
    const int nPerProduct = nLow;
    // Keeps the cases below inside the second product: with at least 3, half is at least 1 and
    // nPerProduct - 1 is at least 2.
    ASSERT_GT(nPerProduct, 2);

    // Three products of the same shape: the second one runs out, at its creation or later.
    Suite({"A", "B", "C"}).Write(dir);
    struct Case {
        // How many allocations the second product gets before the next one fails, on top of those
        // the first product uses up.
        int nIntoSecond;
        Status nExpected;  // kStatusOk: any failure status
    };
    // If one product took 100 allocations, the limits would be 100, 101, 150 and 199: nothing left
    // for B, just one, half of what it needs, and all but the last.
    const Case cases[] = {
        {0, kStatusNoMemory}, {1, kStatusOk}, {nPerProduct / 2, kStatusOk}, {nPerProduct - 1, kStatusOk}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nIntoSecond);
        FullProductsList list;
        Status nStatus;
        {
            AllocationFailure noMemory(nPerProduct + c.nIntoSecond);
            // The status is kept in a variable outside the block, so that the checks on it run
            // after the limit has ended.
            nStatus = Read(list);
        }
        EXPECT_NE(kStatusOk, nStatus);
        // Only the failure at creation has a known status and a known report. Later on, both
        // depend on which allocation happens to fail, so those cases check just that the reading
        // failed and left nothing.
        if (c.nExpected != kStatusOk) {
            EXPECT_EQ(c.nExpected, nStatus);
            EXPECT_EQ(nullptr, failure.GetSettingName());
            EXPECT_STREQ("B", failure.GetProductName());
        }
        EXPECT_EQ(0u, list.GetProductsCount()) << "the first product goes as well";
    }
}

TEST_F(ProductsListTest, EachProductReadsItsOwnSectionsOfBothFiles) {
    WriteSuite(SuiteProducts({"A", "B"}) + ProductSection("A", "DisplayName=Alpha\n") +
                   ProductSection("B", "DisplayName=Beta\n"),
               "[A.dll]\nInstallMode=1\n[B.dll]\nInstallMode=0\n");
    FullProductsList list;
    ASSERT_EQ(kStatusOk, Read(list));
    ASSERT_EQ(2u, list.GetProductsCount());
    SettingsRepository* pA = list.GetProduct(0)->GetSettings();
    SettingsRepository* pB = list.GetProduct(1)->GetSettings();
    EXPECT_STREQ("Alpha", pA->GetStringValue(KAVORI_PRODUCT_DisplayName));
    EXPECT_STREQ("Beta", pB->GetStringValue(KAVORI_PRODUCT_DisplayName));
    EXPECT_STREQ("A", pA->GetStringValue(KAVORI_PRODUCT_ShortName));
    // InstallMode stands only in the second file, under the section named by the product's
    // PlugInDLL. The values 1 and 0 differ so that a mix-up of the two sections would show.
    EXPECT_EQ(1, pA->GetIntegerValue(KAVORI_PRODUCT_InstallMode));
    EXPECT_EQ(0, pB->GetIntegerValue(KAVORI_PRODUCT_InstallMode));
}

TEST_F(ProductsListTest, RenamingAProductDoesNotMoveItsStorages) {
    WriteSuite(
        SuiteProducts({"A"}) + ProductSection("A", "DisplayName=Alpha\n") + "[Other]\nDisplayName=Other display\n",
        "[A.dll]\nInstallMode=1\n[other.dll]\nInstallMode=0\n");
    FullProductsList list;
    ASSERT_EQ(kStatusOk, Read(list));
    SettingsRepository* pSettings = list.GetProduct(0)->GetSettings();
    // Both new names have sections of their own in the files, with other values. If the storages
    // followed the names, the reads below would give "Other display" and 0 instead of "Alpha" and
    // 1.
    ASSERT_TRUE(pSettings->SetString(KAVORI_PRODUCT_ProductName, "Other"));
    ASSERT_TRUE(pSettings->SetString(KAVORI_PRODUCT_PlugInDLL, "other.dll"));
    // Reads the setting again from its storage. Without this, the check would only see the value
    // left from the first reading.
    ASSERT_EQ(kStatusOk, pSettings->Read(KAVORI_PRODUCT_DisplayName));
    EXPECT_STREQ("Alpha", pSettings->GetStringValue(KAVORI_PRODUCT_DisplayName));
    ASSERT_EQ(kStatusOk, pSettings->Read(KAVORI_PRODUCT_InstallMode));
    EXPECT_EQ(1, pSettings->GetIntegerValue(KAVORI_PRODUCT_InstallMode));
}

TEST_F(ProductsListTest, BindStoragesNeedsAProductNameAndAPlugInDll) {
    // A can be bound to both files. B has a section but no PlugInDLL, so nothing names its section
    // in the second file.
    WriteSuite("[A]\nPlugInDLL=A.dll\n[B]\nShortName=B\n", "[A.dll]\nInstallMode=1\n");
    struct Case {
        const char* pchName;
        const char* pchProductName;  // none: not set
        BOOL bExpected;
        Status nInstallModeRead;  // reading storage 2 afterwards
    };
    const Case cases[] = {
        {"no product name", nullptr, FALSE, kStatusOk},  // InstallMode falls back to its default
        {"empty product name", "", FALSE, kStatusOk},
        {"section without PlugInDLL", "B", FALSE, kStatusOk},
        {"both", "A", TRUE, kStatusOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        // Uses a bare product instead of a list, because the list's own reading would already have
        // set the name and bound the storages.
        std::unique_ptr<Product> pProduct = Product::Create();
        ASSERT_NE(nullptr, pProduct);
        SettingsRepository* pSettings = pProduct->GetSettings();
        if (c.pchProductName != nullptr) {
            ASSERT_TRUE(pSettings->SetString(KAVORI_PRODUCT_ProductName, c.pchProductName));
        }
        EXPECT_EQ(c.bExpected, pProduct->BindStorages(path1.c_str(), path2.c_str()));
        // The status is the same whether the product is bound or not, since an unbound read gives
        // the default. Only the value checked next tells the two apart: 1 from the file, 0 by
        // default.
        EXPECT_EQ(c.nInstallModeRead, pSettings->Read(KAVORI_PRODUCT_InstallMode));
        EXPECT_EQ(c.bExpected ? 1 : 0, pSettings->GetIntegerValue(KAVORI_PRODUCT_InstallMode))
            << "only a bound storage 2 reaches the stored 1";
    }
}

TEST_F(ProductsListTest, FindProductIgnoresCaseAndTakesTheFirst) {
    // The third entry differs from the first only in case and has no section spelled its way. It
    // is read from [Harbell Ledger], as section names ignore case too.
    WriteSuite(SuiteProducts({"Harbell Ledger", "Other", "HARBELL LEDGER"}) + ProductSection("Harbell Ledger") +
               ProductSection("Other"));
    FullProductsList list;
    ASSERT_EQ(kStatusOk, Read(list));
    ASSERT_EQ(3u, list.GetProductsCount());
    struct Case {
        const char* pchName;
        BOOL bFound;
        DWORD dwIndex;
    };
    // "Other " with a trailing blank must not be found: case is ignored, but nothing is trimmed. A
    // null name finds nothing.
    const Case cases[] = {
        {"Harbell Ledger", TRUE, 0}, {"harbell ledger", TRUE, 0}, {"OTHER", TRUE, 1},
        {"Other ", FALSE, 0},        {"Missing", FALSE, 0},       {nullptr, FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName != nullptr ? c.pchName : "(null)");
        // 99 is no valid index in a list of three, so it shows whether FindProduct wrote to it. A
        // search without a match must leave the caller's variable alone.
        DWORD dwIndex = 99;
        EXPECT_EQ(c.bFound, list.FindProduct(c.pchName, &dwIndex));
        EXPECT_EQ(c.bFound ? c.dwIndex : 99u, dwIndex);
    }
    // The index is optional: with null the call only tells whether the product is there.
    EXPECT_TRUE(list.FindProduct("other", nullptr));

    // A product whose name was taken away is skipped.
    ASSERT_TRUE(list.GetProduct(0)->GetSettings()->SetString(KAVORI_PRODUCT_ProductName, nullptr));
    DWORD dwIndex = 99;
    // The first product has no name any more, so the same search now gets as far as "HARBELL
    // LEDGER" at index 2.
    EXPECT_TRUE(list.FindProduct("Harbell Ledger", &dwIndex));
    EXPECT_EQ(2u, dwIndex);
}

// Accepts the products whose Selected is 1.
class SelectedFilter final : public ProductFilter {
public:
    BOOL Accepts(Product* pProduct) const override {
        ++nCalls;
        return pProduct->GetSettings()->GetIntegerValue(KAVORI_PRODUCT_ATTR_Selected) == 1;
    }
    // Mutable because Accepts is const. It counts the products this filter was asked about,
    // whatever the answer was.
    mutable int nCalls = 0;
};

// Refuses everything.
class NoneFilter final : public ProductFilter {
public:
    BOOL Accepts(Product*) const override { return FALSE; }
};

TEST_F(ProductsListTest, CopyFilteredKeepsTheSourceOrderAndAppliesEveryFilter) {
    Suite({"A", "B", "C", "D"}).Write(dir);
    FullProductsList full;
    ASSERT_EQ(kStatusOk, Read(full));
    // B, at index 1, is the only product not selected, so a correct copy has to close a gap in the
    // middle.
    const LONG selected[] = {1, 0, 1, 1};
    for (DWORD i = 0; i < 4; ++i) {
        full.GetProduct(i)->GetSettings()->SetInteger(KAVORI_PRODUCT_ATTR_Selected, selected[i]);
    }

    // A null filter takes no slot, so the list has no filter at all and accepts every product.
    FilteredProductsList all(nullptr);
    all.CopyFiltered(full);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "D"}), Names(all)) << "no filter takes everything";

    SelectedFilter selectedFilter;
    FilteredProductsList some(&selectedFilter);
    // Starts after the copy into the other list, so that the trace holds the lines of just one
    // CopyFiltered.
    TraceCapture trace;
    some.CopyFiltered(full);
    EXPECT_EQ((std::vector<std::string>{"A", "C", "D"}), Names(some));
    // C has index 2 in the full list and index 1 here, after B was left out. Equal pointers show
    // that the product itself was not copied.
    EXPECT_EQ(full.GetProduct(2), some.GetProduct(1)) << "the derived list refers to the same products";
    const std::vector<std::string> expected = {"1\t{ ProductsList::LogProductsNames()\n",
                                               "1\t   Products in the list:\n",
                                               "1\t   A\n",
                                               "1\t   C\n",
                                               "1\t   D\n",
                                               "1\t} ProductsList::LogProductsNames()\n"};
    EXPECT_EQ(expected, trace.Lines());

    // Copying again starts from an empty list; the filters stay.
    full.GetProduct(0)->GetSettings()->SetInteger(KAVORI_PRODUCT_ATTR_Selected, 0);
    some.CopyFiltered(full);
    EXPECT_EQ((std::vector<std::string>{"C", "D"}), Names(some));

    // Filters are asked in slot order and the first refusal ends the test of a product.
    NoneFilter none;
    // The count so far comes from the two earlier copies and would hide what the next one adds.
    selectedFilter.nCalls = 0;
    ASSERT_TRUE(some.AddFilter(&none));
    some.CopyFiltered(full);
    EXPECT_EQ(0u, some.GetProductsCount());
    // The selecting filter is in the first slot, so it is asked once for each of the four
    // products, although the second filter refuses them all. With the slots asked the other way
    // round and the test ending at a refusal, the count would be 0.
    EXPECT_EQ(4, selectedFilter.nCalls);

    // Emptying the derived list leaves the products alive in the owning list.
    some.RemoveAll();
    all.RemoveAll();
    // Reads through a product that both emptied lists had referred to. Had RemoveAll destroyed it,
    // the sanitizer build would report this access.
    EXPECT_STREQ("D", full.GetProduct(3)->GetSettings()->GetStringValue(KAVORI_PRODUCT_ProductName));
}

TEST_F(ProductsListTest, TenFilterSlots) {
    NoneFilter filter;
    // The constructor's filter takes the first of the ten slots, so nine more fit. The list built
    // with null below has all ten free. The same filter may fill several slots.
    FilteredProductsList withOne(&filter);
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(withOne.AddFilter(&filter)) << i;
    }
    EXPECT_FALSE(withOne.AddFilter(&filter));

    FilteredProductsList withNone(nullptr);
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(withNone.AddFilter(&filter)) << i;
    }
    EXPECT_FALSE(withNone.AddFilter(&filter));
}

TEST_F(ProductsListTest, AddProductRefusesThe128th) {
    {
        SCOPED_TRACE("a list that refers to products");
        // Declared before the list, and so destroyed after it: the list holds plain pointers to
        // these products and does not keep them alive.
        std::vector<std::unique_ptr<Product>> products;
        FilteredProductsList list(nullptr);
        for (int i = 0; i < 127; ++i) {
            products.push_back(Product::Create());
            ASSERT_TRUE(list.AddProduct(products.back().get())) << i;
        }
        products.push_back(Product::Create());
        EXPECT_FALSE(list.AddProduct(products.back().get()));
        EXPECT_EQ(127u, list.GetProductsCount());
        EXPECT_EQ(products[126].get(), list.GetProduct(126));
    }
    {
        SCOPED_TRACE("the full list, which takes its products over");
        // Plain pointers for comparison only. The list owns the products, and nothing here may
        // delete them.
        std::vector<Product*> added;
        FullProductsList list;
        for (int i = 0; i < 127; ++i) {
            std::unique_ptr<Product> pProduct = Product::Create();
            // The address must be taken before the move, which leaves pProduct empty.
            added.push_back(pProduct.get());
            ASSERT_TRUE(list.AddProduct(std::move(pProduct))) << i;
        }
        // The refused product goes at once; the sanitizer build sees a leak otherwise.
        EXPECT_FALSE(list.AddProduct(Product::Create()));
        EXPECT_EQ(127u, list.GetProductsCount());
        // Index 126 still holds the 127th product, so the refused one replaced nothing.
        EXPECT_EQ(added[126], list.GetProduct(126));
        EXPECT_EQ(nullptr, list.GetProduct(127));
    }
}

TEST_F(ProductsListTest, LogInitialProductsInfoNamesEachProduct) {
    Suite({"A", "B"}).Write(dir);
    FullProductsList list;
    ASSERT_EQ(kStatusOk, Read(list));
    // Starts after the reading, which traces the products as well. The first and last lines can
    // then be checked as those of the call alone.
    TraceCapture trace;
    list.LogInitialProductsInfo();
    std::vector<std::string> lines = trace.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("1\t{ ProductsList::LogInitialProductsInfo()\n", lines.front());
    EXPECT_EQ("1\t} ProductsList::LogInitialProductsInfo()\n", lines.back());
    auto itA = std::find(lines.begin(), lines.end(), "1\t   [#0 [A]]\n");
    auto itB = std::find(lines.begin(), lines.end(), "1\t   [#1 [B]]\n");
    ASSERT_NE(lines.end(), itA);
    ASSERT_NE(lines.end(), itB);
    EXPECT_LT(itA, itB);
    // Each product's initial settings follow its line.
    EXPECT_NE(itB, std::find(itA, itB, "1\t      ShortName = A\n"));
}

TEST_F(ProductsListTest, NotInstalledUninstallableProduct) {
    struct Case {
        const char* pchName;
        std::string sectionLines;  // for product B; A never qualifies
        // Unset and 0 are separate cases because both must count as not installed.
        LONG nInstalled;           // -1: not set
        BOOL bExpected;
    };
    const Case cases[] = {
        {"uninstall library, Installed unset", "UnInstDLL=b_un.dll\n", -1, TRUE},
        {"uninstall library, Installed 0", "UnInstDLL=b_un.dll\n", 0, TRUE},
        {"uninstall library, installed", "UnInstDLL=b_un.dll\n", 1, FALSE},
        {"no uninstall library", "", -1, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        // A has no UnInstDLL in any case, so the answer depends on B alone.
        WriteSuite(SuiteProducts({"A", "B"}) + ProductSection("A") + ProductSection("B", c.sectionLines));
        FullProductsList list;
        ASSERT_EQ(kStatusOk, Read(list));
        if (c.nInstalled >= 0) {
            ASSERT_TRUE(list.GetProduct(1)->GetSettings()->SetInteger(KAVORI_PRODUCT_ATTR_Installed, c.nInstalled));
        }
        TraceCapture trace;
        EXPECT_EQ(c.bExpected, list.NotInstalledUninstallableProductExists());
        // The [1] is B's index counted from 0, the same one GetProduct(1) uses above.
        const std::string line = c.bExpected ? "1\t   There is not-installed uninstallable product in the list: [1].\n"
                                             : "1\t   There are no not-installed uninstallable products in the list.\n";
        const std::vector<std::string> expected = {"1\t{ ProductsList::NotInstalledUninstallableProductExists()\n",
                                                   line,
                                                   "1\t} ProductsList::NotInstalledUninstallableProductExists()\n"};
        EXPECT_EQ(expected, trace.Lines());
    }

    // Without products there is none that qualifies, so the answer is FALSE and not an error.
    FullProductsList empty;
    EXPECT_FALSE(empty.NotInstalledUninstallableProductExists());
}

TEST_F(ProductsListTest, TheReadingTracesEachProduct) {
    Suite({"A", "B"}).Write(dir);
    TraceCapture trace;
    FullProductsList list;
    ASSERT_EQ(kStatusOk, Read(list));
    std::vector<std::string> lines = trace.Lines();
    auto itA = std::find(lines.begin(), lines.end(), "1\t[Product [A]]\n");
    auto itB = std::find(lines.begin(), lines.end(), "1\t[Product [B]]\n");
    ASSERT_NE(lines.end(), itA);
    ASSERT_NE(lines.end(), itB);
    EXPECT_LT(itA, itB);
}

TEST_F(ProductsListTest, FailedNameSurvivesTheProducts) {
    const std::string longName(1500, 'n');
    // PlugInDLL is left out to make the reading fail, and the long DisplayName is then the name
    // that the failure reports.
    WriteSuite(SuiteProducts({"A"}) + "[A]\nShortName=A\nTargetDirectory=A\nDisplayName=" + longName + "\n");
    {
        FullProductsList list;
        EXPECT_EQ(kStatusStorageFailure, Read(list));
    }
    // The list and its products are destroyed by now, so the name can be read only because the
    // failure keeps its own copy.
    ASSERT_NE(nullptr, failure.GetProductName());
    // The INI read keeps 1023 characters, and so does the copy.
    EXPECT_EQ(longName.substr(0, 1023), failure.GetProductName());
    failure.Clear();
    EXPECT_EQ(nullptr, failure.GetProductName());
    EXPECT_EQ(nullptr, failure.GetSettingName());
}

TEST(ProductEntries, KeysAreTheNumberBetweenProductAndDescription) {
    // What the formatted form "Product%dDescription" gives, cut to the buffer as it cuts.
    const int anNumbers[] = {1, 9, 10, 127, 128, 1000000, INT_MAX, 0, -7, INT_MIN};
    // "Product1Description" has 19 characters: a buffer of 20 just holds it with its terminator,
    // and 21 leaves one byte over. 8 holds "Product" alone, 9 adds the first digit, and 1 has room
    // for the terminator only. The number 127 makes 21 characters, so 20 cuts it to
    // "Product127Descripti".
    const size_t acchBuffers[] = {kEntryKeySize, 1, 2, 8, 9, 20, 21};
    for (int n : anNumbers) {
        for (size_t cch : acchBuffers) {
            SCOPED_TRACE(std::to_string(n) + " in " + std::to_string(cch));
            char szExpected[kEntryKeySize];
            // The reference value: snprintf gets the same size, so it cuts at the same place and
            // still ends the text with a zero.
            std::snprintf(szExpected, cch, "Product%dDescription", n);
            char szKey[kEntryKeySize];
            // Fills the whole array with a character that no key contains, so a write past cch can
            // be seen afterwards.
            std::fill(std::begin(szKey), std::end(szKey), 'x');
            FormatProductEntryKey(n, szKey, cch);
            EXPECT_STREQ(szExpected, szKey);
            // When cch is the full size, szKey[cch] would lie outside the array, so the check is
            // made for the smaller sizes only.
            if (cch < kEntryKeySize) {
                EXPECT_EQ('x', szKey[cch]) << "nothing beyond the buffer";
            }
        }
    }
    // The way back from key to number, which must ignore case as INI keys do.
    EXPECT_EQ(127, ProductEntryNumber("product127description"));
}

}  // namespace
