// The setup phases: which products each phase's list holds after the
// attributes an installer sets, going back and forward, and the refusals.
#include "kavori.h"
#include "products/product.h"
#include "products/products_info.h"
#include "products_test_support.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ProductsFixture::ProductSection;
using ProductsFixture::Suite;
using ProductsFixture::SuiteProducts;

using Names = std::vector<std::string>;

// One call of a scenario, and what the current phase looks like after it.
struct Step {
    // Run reads only the fields named below for the kind; the builder functions fill in the rest.
    // The expected phase and list are compared after every kind, refused calls included.
    enum Kind { kSet, kNext, kSetPhase, kDestroy, kInitialize };
    Kind kind;
    // kSet: the attribute set on each named product of the current list,
    // "name=value" separated by blanks.
    DWORD dwId;
    const char* pchValues;
    // kSetPhase: the phase asked for.
    DWORD dwPhase;
    // kNext, kSetPhase, kInitialize: accepted (1) or refused (0).
    BOOL bAccepted;
    DWORD dwExpectedPhase;
    Names expected;  // the current list, in order
};

// dwPhase is the phase expected afterwards, not one to enter. Setting attributes moves nothing, so
// a scenario repeats the phase and list it already had; the new values count at the next Next.
Step Set(DWORD dwId, const char* pchValues, DWORD dwPhase, Names expected) {
    return {Step::kSet, dwId, pchValues, 0, TRUE, dwPhase, std::move(expected)};
}
Step Next(BOOL bAccepted, DWORD dwPhase, Names expected) {
    return {Step::kNext, 0, nullptr, 0, bAccepted, dwPhase, std::move(expected)};
}
// The phase asked for comes first, the one expected third: SetPhase(4, FALSE, 3, {"B", "C"}) asks
// for 4, is refused and must still find phase 3 with its two products.
Step SetPhase(DWORD dwAsked, BOOL bAccepted, DWORD dwPhase, Names expected) {
    return {Step::kSetPhase, 0, nullptr, dwAsked, bAccepted, dwPhase, std::move(expected)};
}
Step Destroy() {
    return {Step::kDestroy, 0, nullptr, 0, TRUE, 0, {}};
}
// Phase 1 is fixed here and Run demands kStatusOk, so a failing initialisation cannot be written
// as a step.
Step Initialize(Names expected) {
    return {Step::kInitialize, 0, nullptr, 0, TRUE, 1, std::move(expected)};
}

// The steps share one ProductsInfo and build on each other: attributes set early still count in
// later filters.
struct Scenario {
    const char* pchName;
    std::vector<Step> steps;
};

// A, B, C and D; B and D always have their plug-ins called.
const char* const kProducts[] = {"A", "B", "C", "D"};

// Gives each test its own directory, files and ProductsInfo. Tests reach the object through
// info(), because Run puts a new one in its place for each scenario.
class PhasesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string products = SuiteProducts(Names(std::begin(kProducts), std::end(kProducts)));
        // The extra line for B and D is what lets phase 3 keep B and drop C when both have 0x20118
        // = 1.
        products += ProductSection("A") + ProductSection("B", "AlwaysCallPlugInDLL=1\n") + ProductSection("C") +
                    ProductSection("D", "AlwaysCallPlugInDLL=1\n");
        WriteFileBytes(path1, products);
        WriteFileBytes(path2, "");
    }

    // Relies on every index below the count having settings; with a count of 0, as in phase 0, the
    // result is an empty vector.
    Names CurrentNames() const {
        Names names;
        for (DWORD i = 0; i < info().GetProductsCount(); ++i) {
            names.push_back(info().GetProductSettings(i)->GetStringValue(KAVORI_PRODUCT_ProductName));
        }
        return names;
    }

    // Sets "A=1 C=0" on the named products of the current list.
    void SetValues(DWORD dwId, const std::string& values) {
        // Cuts the text at single blanks. "A=0 B=1" gives the end 3, the item "A=0" and the next
        // start 4; then no blank is found, the rest "B=1" is the item and the start becomes 7, the
        // length, which ends the loop.
        size_t nStart = 0;
        while (nStart < values.size()) {
            size_t nEnd = values.find(' ', nStart);
            std::string item = values.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
            nStart = nEnd == std::string::npos ? values.size() : nEnd + 1;
            size_t nEquals = item.find('=');
            std::string name = item.substr(0, nEquals);
            DWORD dwIndex = 0;
            // Looked up by name, since a product's position changes from phase to phase. A name
            // that the current phase filtered out fails here. ASSERT returns from this helper
            // alone, so the caller goes on with the failure recorded.
            ASSERT_TRUE(info().GetProductIndex(name.c_str(), &dwIndex)) << name;
            ASSERT_TRUE(info().GetProductSettings(dwIndex)->SetInteger(dwId, std::stol(item.substr(nEquals + 1))));
        }
    }

    // Every scenario starts from a fresh object: the highest phase is part of its state.
    void Run(const Scenario& scenario) {
        SCOPED_TRACE(scenario.pchName);
        pInfo = std::make_unique<ProductsInfo>();
        for (size_t i = 0; i < scenario.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            const Step& step = scenario.steps[i];
            switch (step.kind) {
                case Step::kSet:
                    SetValues(step.dwId, step.pchValues);
                    break;
                case Step::kNext:
                    EXPECT_EQ(step.bAccepted, info().NextPhase());
                    break;
                case Step::kSetPhase:
                    EXPECT_EQ(step.bAccepted, info().SetPhase(step.dwPhase));
                    break;
                case Step::kDestroy:
                    info().Destroy();
                    break;
                case Step::kInitialize:
                    EXPECT_EQ(kStatusOk, info().InitializeProductsInfo(path1.c_str(), path2.c_str(), nullptr, nullptr));
                    break;
            }
            // Checked after the switch for all kinds, which is how a refused Next or SetPhase is
            // shown to leave the phase and its list alone.
            EXPECT_EQ(step.dwExpectedPhase, info().GetPhase());
            EXPECT_EQ(step.expected, CurrentNames());
        }
    }

    // Can be const because the constness of a unique_ptr does not reach what it points to;
    // CurrentNames needs this. A reference must not be kept across Run, which replaces the object.
    ProductsInfo& info() const { return *pInfo; }

    // Must stay above the paths, whose initialisers use it: members are built in the order of
    // declaration. They are destroyed in reverse, so the ProductsInfo goes before the directory.
    TempDir dir;
    std::string path1 = Suite::ProductsPath(dir);
    std::string path2 = Suite::PlugInsPath(dir);
    std::unique_ptr<ProductsInfo> pInfo = std::make_unique<ProductsInfo>();
};

// The scenarios pin down which phases can be entered. NextPhase makes the phase it enters the
// highest one, and SetPhase accepts 0 up to that. Initialising does not raise it, so SetPhase(1)
// is refused right after the first Initialize, although phase 1 is current. Going back from 4 to 2
// and then Next to 3 closes 4 until another Next.
TEST_F(PhasesTest, Scenarios) {
    const Names all = {"A", "B", "C", "D"};
    // NextPhase derives a list from the attributes as they are at that moment; SetPhase only shows
    // it again. In the scenario that goes back, A gets 0x20118 = 1 in phase 2 and is not always
    // called, so phase 3 becomes B and C. Phase 4 then yields C alone: C still has Selected = 1
    // and 0x20119 = 0 from the first pass, while B has Selected = 0.
    const Scenario scenarios[] = {
        {"nothing set: phase 2 is empty",
         {Initialize(all), Next(TRUE, 2, {}), Next(TRUE, 3, {}), Next(TRUE, 4, {}), Next(FALSE, 4, {})}},
        {"phase 2 keeps the products whose 0x20101 is 0, in order",
         {Initialize(all), Set(KAVORI_PRODUCT_ATTR_20101, "A=0 B=1 C=0 D=5", 1, all), Next(TRUE, 2, {"A", "C"})}},
        {"phase 3: 0x20118 is 0, or AlwaysCallPlugInDLL with 0x20118 set",
         {Initialize(all), Set(KAVORI_PRODUCT_ATTR_20101, "A=0 B=0 C=0 D=0", 1, all), Next(TRUE, 2, all),
          // B: 1 but always called; C: 1; D: unset, so never, whatever its AlwaysCallPlugInDLL.
          Set(KAVORI_PRODUCT_ATTR_20118, "A=0 B=1 C=1", 2, all), Next(TRUE, 3, {"A", "B"})}},
        {"phase 4: Selected, and 0x20118 and 0x20119 both 0",
         {Initialize(all), Set(KAVORI_PRODUCT_ATTR_20101, "A=0 B=0 C=0 D=0", 1, all), Next(TRUE, 2, all),
          Set(KAVORI_PRODUCT_ATTR_20118, "A=0 B=1 C=0 D=0", 2, all), Next(TRUE, 3, all),
          // A passes; B has 0x20118 = 1; C is not selected; D has no 0x20119.
          Set(KAVORI_PRODUCT_ATTR_Selected, "A=1 B=1 C=0 D=1", 3, all),
          Set(KAVORI_PRODUCT_ATTR_20119, "A=0 B=0 C=0", 3, all), Next(TRUE, 4, {"A"})}},
        {"positions change between phases",
         {Initialize(all), Set(KAVORI_PRODUCT_ATTR_20101, "A=1 B=1 C=0 D=0", 1, all), Next(TRUE, 2, {"C", "D"}),
          Set(KAVORI_PRODUCT_ATTR_20118, "C=0 D=0", 2, {"C", "D"}), Next(TRUE, 3, {"C", "D"})}},
        {"SetPhase right after the first initialisation",
         {Initialize(all), SetPhase(1, FALSE, 1, all), SetPhase(0, TRUE, 0, {}), Next(FALSE, 0, {}),
          SetPhase(1, FALSE, 0, {})}},
        {"back to phase 2 and forward again",
         {Initialize(all), Set(KAVORI_PRODUCT_ATTR_20101, "A=0 B=0 C=0 D=1", 1, all), Next(TRUE, 2, {"A", "B", "C"}),
          Set(KAVORI_PRODUCT_ATTR_20118, "A=0 B=0 C=0", 2, {"A", "B", "C"}), Next(TRUE, 3, {"A", "B", "C"}),
          Set(KAVORI_PRODUCT_ATTR_Selected, "A=1 B=0 C=1", 3, {"A", "B", "C"}),
          Set(KAVORI_PRODUCT_ATTR_20119, "A=0 B=0 C=0", 3, {"A", "B", "C"}), Next(TRUE, 4, {"A", "C"}),
          // Every phase reached can be made current again, with its list as derived.
          SetPhase(2, TRUE, 2, {"A", "B", "C"}), SetPhase(1, TRUE, 1, all), SetPhase(4, TRUE, 4, {"A", "C"}),
          SetPhase(3, TRUE, 3, {"A", "B", "C"}), SetPhase(2, TRUE, 2, {"A", "B", "C"}),
          // Forward from 2 re-derives 3 and makes 4 unreachable.
          Set(KAVORI_PRODUCT_ATTR_20118, "A=1", 2, {"A", "B", "C"}), Next(TRUE, 3, {"B", "C"}),
          SetPhase(4, FALSE, 3, {"B", "C"}), Next(TRUE, 4, {"C"}), SetPhase(4, TRUE, 4, {"C"})}},
        {"no phase after 4, no phase 5",
         {Initialize(all), Next(TRUE, 2, {}), Next(TRUE, 3, {}), Next(TRUE, 4, {}), Next(FALSE, 4, {}),
          SetPhase(5, FALSE, 4, {}), SetPhase(0xFFFFFFFFu, FALSE, 4, {}), SetPhase(0, TRUE, 0, {}),
          Next(FALSE, 0, {})}},
        {"Destroy empties every list and keeps the highest phase",
         {Initialize(all), Set(KAVORI_PRODUCT_ATTR_20101, "A=0 B=0 C=0 D=0", 1, all), Next(TRUE, 2, all),
          Set(KAVORI_PRODUCT_ATTR_20118, "A=0 B=0 C=0 D=0", 2, all), Next(TRUE, 3, all), Destroy(),
          SetPhase(3, TRUE, 3, {}), SetPhase(2, TRUE, 2, {}), SetPhase(1, TRUE, 1, {}), SetPhase(4, FALSE, 1, {}),
          Next(TRUE, 2, {}),
          // A new initialisation enters phase 1; the phases reached before stay reachable, empty.
          Initialize(all), SetPhase(2, TRUE, 2, {}), SetPhase(3, FALSE, 2, {}), SetPhase(1, TRUE, 1, all)}},
    };
    for (const Scenario& scenario : scenarios) {
        Run(scenario);
    }
}

// The lists refer to the same Product objects and only the positions differ. With A and B filtered
// out, phase 2 holds C and D, so C moves from index 2 to index 0.
TEST_F(PhasesTest, AProductStaysTheSameObjectInEveryPhase) {
    ASSERT_EQ(kStatusOk, info().InitializeProductsInfo(path1.c_str(), path2.c_str(), nullptr, nullptr));
    Product* pC = info().GetProduct(2);
    SetValues(KAVORI_PRODUCT_ATTR_20101, "A=1 B=1 C=0 D=0");
    ASSERT_TRUE(info().NextPhase());
    EXPECT_EQ(pC, info().GetProduct(0));
    // 99 is no index of this list, so the 0 below must come from the lookup, which finds C
    // although the case of the name differs.
    DWORD dwIndex = 99;
    EXPECT_TRUE(info().GetProductIndex("c", &dwIndex));
    EXPECT_EQ(0u, dwIndex);
    EXPECT_FALSE(info().GetProductIndex("A", &dwIndex)) << "A is not in the list of phase 2";
    EXPECT_EQ(nullptr, info().GetProduct(2));
    EXPECT_EQ(nullptr, info().GetProductSettings(2));
}

// The filter accepts a product whose attribute holds a non-zero integer, or a zero one if the
// negate flag is set. Without a value it refuses either way: missing is not the same as 0.
TEST(ProductFilters, SettingFilterPassesByValueAndNegateFlag) {
    struct Case {
        bool bSet;
        LONG nValue;
        DWORD dwNegate;
        BOOL bExpected;
    };
    // The last two cases show that the flag counts as a whole DWORD: 2 has its lowest bit clear
    // and still negates, and 0x100 would be 0 if cut to a byte.
    const Case cases[] = {{false, 0, 0, FALSE}, {false, 0, 1, FALSE}, {true, 0, 0, FALSE},
                          {true, 0, 1, TRUE},   {true, 1, 0, TRUE},   {true, 1, 1, FALSE},
                          {true, -1, 0, TRUE},  {true, 7, 2, FALSE},  {true, 0, 0x100, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bSet ? "value " + std::to_string(c.nValue) : "no value") + ", negate " +
                     std::to_string(c.dwNegate));
        // A fresh product for each case: an attribute once set cannot be unset.
        std::unique_ptr<Product> pProduct = Product::Create();
        ASSERT_NE(nullptr, pProduct);
        if (c.bSet) {
            ASSERT_TRUE(pProduct->GetSettings()->SetInteger(KAVORI_PRODUCT_ATTR_20119, c.nValue));
        }
        SettingFilter filter(KAVORI_PRODUCT_ATTR_20119, c.dwNegate);
        EXPECT_EQ(c.bExpected, filter.Accepts(pProduct.get()));
    }
    // Negate is 1 here because such a filter accepts a zero value, and a null product must not be
    // taken for one.
    SettingFilter filter(KAVORI_PRODUCT_ATTR_20119, 1);
    EXPECT_FALSE(filter.Accepts(nullptr));
    // A text gives no integer, whatever it says.
    std::unique_ptr<Product> pProduct = Product::Create();
    ASSERT_TRUE(pProduct->GetSettings()->SetString(KAVORI_PRODUCT_ProductName, "1"));
    // Tried with both flags: a text read as 0 would pass the negated filter, and one read as 1 the
    // plain one.
    EXPECT_FALSE(SettingFilter(KAVORI_PRODUCT_ProductName, 0).Accepts(pProduct.get()));
    EXPECT_FALSE(SettingFilter(KAVORI_PRODUCT_ProductName, 1).Accepts(pProduct.get()));
}

TEST(ProductFilters, TwoSettingsFilterNeedsBothValues) {
    struct Case {
        const char* pchName;
        bool bFirstSet;
        LONG nFirst;
        bool bSecondSet;
        LONG nAlwaysCall;
        BOOL bExpected;
    };
    const Case cases[] = {
        {"first passes", true, 0, true, 0, TRUE},    {"second passes", true, 1, true, 1, TRUE},
        {"both pass", true, 0, true, 1, TRUE},       {"neither passes", true, 1, true, 0, FALSE},
        {"first missing", false, 0, true, 1, FALSE}, {"second missing", true, 0, false, 0, FALSE},
    };
    // Negates the first setting only, so it accepts 0x20118 = 0 or AlwaysCallPlugInDLL not 0,
    // provided that both have a value. In "second missing" the first is 0 and would be enough, yet
    // the product is refused.
    TwoSettingsFilter filter(KAVORI_PRODUCT_ATTR_20118, 1, KAVORI_PRODUCT_AlwaysCallPlugInDLL, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        // A product never read: AlwaysCallPlugInDLL has no value until it is set.
        std::unique_ptr<Product> pProduct = Product::Create();
        ASSERT_NE(nullptr, pProduct);
        SettingsRepository* pSettings = pProduct->GetSettings();
        if (c.bFirstSet) {
            ASSERT_TRUE(pSettings->SetInteger(KAVORI_PRODUCT_ATTR_20118, c.nFirst));
        }
        if (c.bSecondSet) {
            ASSERT_TRUE(pSettings->SetInteger(KAVORI_PRODUCT_AlwaysCallPlugInDLL, c.nAlwaysCall));
        }
        EXPECT_EQ(c.bExpected, filter.Accepts(pProduct.get()));
    }
    EXPECT_FALSE(filter.Accepts(nullptr));
}

TEST_F(PhasesTest, AFailedInitialisationLeavesPhaseZeroAndEmptyLists) {
    ASSERT_EQ(kStatusOk, info().InitializeProductsInfo(path1.c_str(), path2.c_str(), nullptr, nullptr));
    // Phase 2 is entered first so that the failing call finds filled lists to clear and a highest
    // phase of 2.
    SetValues(KAVORI_PRODUCT_ATTR_20101, "A=0 B=0 C=0 D=0");
    ASSERT_TRUE(info().NextPhase());

    // B is written by hand without a PlugInDLL line, which is the setting and product the call
    // reports. The complete section A must not leave its product in the list either.
    WriteFileBytes(path1, SuiteProducts({"A", "B"}) + ProductSection("A") + "[B]\nShortName=B\nTargetDirectory=B\n");
    const char* pchSetting = "untouched";
    const char* pchProduct = "untouched";
    EXPECT_EQ(kStatusStorageFailure,
              info().InitializeProductsInfo(path1.c_str(), path2.c_str(), &pchSetting, &pchProduct));
    EXPECT_STREQ("PlugInDLL", pchSetting);
    EXPECT_STREQ("B", pchProduct);
    EXPECT_EQ(0u, info().GetPhase());
    EXPECT_EQ(0u, info().GetProductsCount());
    // Both phases can still be selected, as the highest phase 2 outlives the failure, but nothing
    // from the first initialisation may show up in them.
    for (DWORD dwPhase = 1; dwPhase <= 2; ++dwPhase) {
        SCOPED_TRACE(dwPhase);
        EXPECT_TRUE(info().SetPhase(dwPhase));
        EXPECT_EQ(0u, info().GetProductsCount());
        EXPECT_EQ(nullptr, info().GetProduct(0));
    }

    // Success clears the names of the failure before.
    Suite({"A"}).Write(dir);
    pchSetting = "untouched";
    EXPECT_EQ(kStatusOk, info().InitializeProductsInfo(path1.c_str(), path2.c_str(), &pchSetting, nullptr));
    EXPECT_STREQ("untouched", pchSetting) << "written only on failure";
    EXPECT_EQ(1u, info().GetProductsCount());
}

TEST_F(PhasesTest, ListsThatCouldNotBeCreated) {
    // Declared outside the blocks so that it outlives the forced failure: only the construction
    // runs short of memory, and the later calls show how the object copes without its lists.
    std::unique_ptr<ProductsInfo> pBare;
    {
        // The number is how many allocations still succeed. The object itself is created even with
        // 0, so the limit hits only what its constructor asks for.
        AllocationFailure noMemory(0);
        pBare = std::make_unique<ProductsInfo>();
    }
    const char* pchSetting = "untouched";
    const char* pchProduct = "untouched";
    EXPECT_EQ(kStatusNoMemory, pBare->InitializeProductsInfo(path1.c_str(), path2.c_str(), &pchSetting, &pchProduct));
    // Running out of memory is tied to no setting or product, so both names come back null, unlike
    // in the storage failure above.
    EXPECT_EQ(nullptr, pchSetting);
    EXPECT_EQ(nullptr, pchProduct);
    EXPECT_EQ(0u, pBare->GetPhase());
    EXPECT_FALSE(pBare->NextPhase());
    EXPECT_EQ(0u, pBare->GetProductsCount());
    pBare->Destroy();

    // Only the full list exists: phase 1 works, phase 2 cannot be entered.
    {
        AllocationFailure oneList(1);
        pBare = std::make_unique<ProductsInfo>();
    }
    EXPECT_EQ(kStatusOk, pBare->InitializeProductsInfo(path1.c_str(), path2.c_str(), nullptr, nullptr));
    EXPECT_EQ(4u, pBare->GetProductsCount());
    EXPECT_FALSE(pBare->NextPhase());
    EXPECT_EQ(1u, pBare->GetPhase());
}

// A page that records what it was given and answers as told.
class RecordingPage : public ProductsSelectionPage {
public:
    explicit RecordingPage(LONG nAnswerIn) : nAnswer(nAnswerIn) {}
    // Keeps the pointer without owning the list, so a test may look at it only while the
    // ProductsInfo behind it lives.
    LONG Show(ProductsList* pProductsList) override {
        ++nShown;
        pShownList = pProductsList;
        return nAnswer;
    }
    LONG nAnswer;
    int nShown = 0;
    ProductsList* pShownList = nullptr;
};

TEST_F(PhasesTest, SelectionPageFrame) {
    ASSERT_EQ(kStatusOk, info().InitializeProductsInfo(path1.c_str(), path2.c_str(), nullptr, nullptr));
    SetValues(KAVORI_PRODUCT_ATTR_20101, "A=0 B=0 C=0 D=0");
    ASSERT_TRUE(info().NextPhase());

    // Outside phase 3: refused, the page not asked, the result untouched.
    TraceCapture outside;
    RecordingPage page(KAVORI_PAGE_NEXT);
    LONG nResult = 77;
    EXPECT_FALSE(info().ShowProductsSelectionDialog("res.dll", nullptr, page, &nResult));
    EXPECT_EQ(77, nResult);
    EXPECT_EQ(0, page.nShown);
    const std::vector<std::string> lines = outside.Lines();
    // ASSERT guards the indexing below. A refused call traces its entry, the reason and its exit;
    // the exit repeats the arguments, and the null one appears as 0x00000000.
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("1\t{ ProductsInfo::ShowProductsSelectionDialog(res.dll,0x00000000)\n", lines[0]);
    EXPECT_EQ("1\t   Invalid phase.\n", lines[1]);
    EXPECT_EQ("1\t} ProductsInfo::ShowProductsSelectionDialog(res.dll,0x00000000)\n", lines[2]);

    // In phase 3 the page gets the phase's list and its result is passed on.
    SetValues(KAVORI_PRODUCT_ATTR_20118, "A=0 B=0 C=0 D=0");
    ASSERT_TRUE(info().NextPhase());
    for (LONG nAnswer : {static_cast<LONG>(KAVORI_PAGE_NEXT), static_cast<LONG>(KAVORI_PAGE_BACK),
                         static_cast<LONG>(KAVORI_PAGE_CANCEL)}) {
        // A new page for each answer, so nShown counts this call alone. Back and Cancel also
        // return TRUE: the return value says that the page was shown, and the choice itself is in
        // nResult.
        RecordingPage shown(nAnswer);
        EXPECT_TRUE(info().ShowProductsSelectionDialog("res.dll", nullptr, shown, &nResult));
        EXPECT_EQ(nAnswer, nResult);
        EXPECT_EQ(1, shown.nShown);
        ASSERT_NE(nullptr, shown.pShownList);
        EXPECT_EQ(4u, shown.pShownList->GetProductsCount());
    }
    // A page that cannot be shown: -1, and the phase and list stay.
    RecordingPage missing(KAVORI_PAGE_NOT_SHOWN);
    EXPECT_FALSE(info().ShowProductsSelectionDialog("res.dll", nullptr, missing, &nResult));
    EXPECT_EQ(-1, nResult);
    // The result pointer may be null. Next, Back and Cancel have been answered by now too, and the
    // checks below show that none of them moved the phase.
    EXPECT_FALSE(info().ShowProductsSelectionDialog("res.dll", nullptr, missing, nullptr));
    EXPECT_EQ(3u, info().GetPhase());
    EXPECT_EQ(4u, info().GetProductsCount());
}

}  // namespace
