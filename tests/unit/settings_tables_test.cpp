// The definition tables: their invariants, every product setting's storage,
// default, rule and initial read as a repository shows them, and the public
// identifier constants against the rows they name.
#include "kavori.h"
#include "settings/setting_tables.h"
#include "settings/settings_repository.h"
#include "settings/validators.h"
#include "settings/value.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Ties a public constant to the spelling that stands after its prefix, so the tests can look up
// the row by number and compare its name.
struct NamedId {
    DWORD dwId;
    const char* pchName;
};

// ## joins the name to the prefix and # turns the same token into text, so number and name in an
// entry cannot drift apart. A misspelt name does not compile.
#define GENERAL_ATTR(name) \
    { KAVORI_GENERAL_ATTR_##name, #name }
#define GENERAL(name) \
    { KAVORI_GENERAL_##name, #name }
// A name may also start with a digit: PRODUCT_ATTR(2010B) gives KAVORI_PRODUCT_ATTR_2010B and the
// text "2010B".
#define PRODUCT_ATTR(name) \
    { KAVORI_PRODUCT_ATTR_##name, #name }
#define PRODUCT(name) \
    { KAVORI_PRODUCT_##name, #name }

const NamedId kGeneralAttributeIds[] = {
    GENERAL_ATTR(CommonComponentsSize),
};
// The order is free, since rows are looked up by identifier. Completeness is not:
// PublicIdentifierConstants fails for a table row that has no entry in these lists. RebootNeeded
// and REBOOT_NEEDED are two settings, each with an identifier of its own.
const NamedId kGeneralSettingIds[] = {
    GENERAL(SuiteName),
    GENERAL(CustomCompanyName),
    GENERAL(CustomProductName),
    GENERAL(CustomTradeMark),
    GENERAL(SupportedOS),
    GENERAL(SetupLanguage),
    GENERAL(SetupBuild),
    GENERAL(DefaultSuiteDir),
    GENERAL(ReadMeFileName),
    GENERAL(ProductInformationIni),
    GENERAL(SourceMediaPath),
    GENERAL(DestinationPath),
    GENERAL(RebootNeeded),
    GENERAL(REBOOT_NEEDED),
    GENERAL(UpdatePending),
    GENERAL(UPDATE_PENDING),
    GENERAL(UserMode),
    GENERAL(CheckPendingOperations),
    GENERAL(Reboot),
    GENERAL(SetupMode),
    GENERAL(OkToUpgrade),
    GENERAL(CancelIfOnePlugInFails),
    GENERAL(InstallationRootDirectory),
    GENERAL(RESULT_CODE),
    GENERAL(DESCRIPTION_RESULT_SETUP),
    GENERAL(DestinationDir),
    GENERAL(DestinationDirUnderProgramFiles),
    GENERAL(LauncherWaitTimeout),
    GENERAL(ILAUNCHER_REQUEST_REBOOT),
    GENERAL(RESULT_SETUP),
    GENERAL(RESULT_ILAUNCHER),
    GENERAL(FirmwareInstallation),
    GENERAL(UninstallPassword),
    GENERAL(UseISUninstaller),
    GENERAL(SilentModePluginsLang),
    GENERAL(HbUninstFileName),
};
// Attributes whose public name is just their number stand here beside named ones such as Selected
// and Installed; the last test expects no name in the rows of the former.
const NamedId kProductAttributeIds[] = {
    PRODUCT_ATTR(Selected),  PRODUCT_ATTR(20101), PRODUCT_ATTR(20102), PRODUCT_ATTR(20103),       PRODUCT_ATTR(20104),
    PRODUCT_ATTR(20105),     PRODUCT_ATTR(20106), PRODUCT_ATTR(20107), PRODUCT_ATTR(InstallSize), PRODUCT_ATTR(20109),
    PRODUCT_ATTR(Installed), PRODUCT_ATTR(2010B), PRODUCT_ATTR(2010C), PRODUCT_ATTR(2010D),       PRODUCT_ATTR(2010E),
    PRODUCT_ATTR(2010F),     PRODUCT_ATTR(20110), PRODUCT_ATTR(20111), PRODUCT_ATTR(20112),       PRODUCT_ATTR(20113),
    PRODUCT_ATTR(20114),     PRODUCT_ATTR(20115), PRODUCT_ATTR(20116), PRODUCT_ATTR(20117),       PRODUCT_ATTR(20118),
    PRODUCT_ATTR(20119),     PRODUCT_ATTR(2011A), PRODUCT_ATTR(2011B), PRODUCT_ATTR(2011C),       PRODUCT_ATTR(2011D),
};
const NamedId kProductSettingIds[] = {
    PRODUCT(ProductName),
    PRODUCT(ShortName),
    PRODUCT(ProductID),
    PRODUCT(DisplayName),
    PRODUCT(TargetDirectory),
    PRODUCT(ProductRegKey),
    PRODUCT(ProductVersion),
    PRODUCT(SupportedOS),
    PRODUCT(CabinetFileNameForNT),
    PRODUCT(CabinetFileNameFor95),
    PRODUCT(CabinetFileNameFor98),
    PRODUCT(CabinetFileNameFor2K),
    PRODUCT(PlugInDLL),
    PRODUCT(UnInstDLL),
    PRODUCT(UnInstRegKey),
    PRODUCT(UnInstDisplayName),
    PRODUCT(RollbackFileName),
    PRODUCT(AlwaysCallPlugInDLL),
    PRODUCT(MayBeDeselected),
    PRODUCT(NotInstall),
    PRODUCT(UncheckedByDefault),
    PRODUCT(InstDependencies),
    PRODUCT(UnInstDependencies),
    PRODUCT(Visible),
    PRODUCT(Uninstallable),
    PRODUCT(NonPackedDirectory),
    PRODUCT(InstallMode),
    PRODUCT(RequestInstallMode),
    PRODUCT(InstallFailed),
    PRODUCT(CriticalFiles),
    PRODUCT(RequiresQV),
    PRODUCT(SupportsRollback),
    PRODUCT(ProtectionLevel),
    PRODUCT(ProductSectionName),
    PRODUCT(CabinetFileNameForME),
    PRODUCT(PreviousVersionRegistryKey),
    PRODUCT(FinishDialogActionName),
    PRODUCT(FinishDialogActionCommand),
    PRODUCT(FinishDialogActionFunction),
    PRODUCT(FinishDialogActionSelected),
    PRODUCT(Cabless),
    PRODUCT(PreviousVersionUninstallKey),
    PRODUCT(InstallationDirectory),
    PRODUCT(Hidden),
    PRODUCT(SystemChanged),
    PRODUCT(InitialSelected),
};

#undef GENERAL_ATTR
#undef GENERAL
#undef PRODUCT_ATTR
#undef PRODUCT

// Collects pointers to the rows up to, not including, the one whose identifier is kTableEnd. The
// size of the result is thus the position of that end row, which the tests use to inspect it. A
// table without an end row would be read past its last element.
template <typename Row>
std::vector<const Row*> RowsOf(const Row* pTable) {
    std::vector<const Row*> rows;
    for (const Row* pRow = pTable; pRow->dwId != kTableEnd; ++pRow) {
        rows.push_back(pRow);
    }
    return rows;
}

// Goes through the table from the start and returns the first row with the identifier, or null
// when none has it, so callers must check before they use the result.
const SettingDefinition* FindRow(const SettingDefinition* pTable, DWORD dwId) {
    for (const SettingDefinition* pRow : RowsOf(pTable)) {
        if (pRow->dwId == dwId) {
            return pRow;
        }
    }
    return nullptr;
}

// A product repository over doubles of its two storages: the product section
// and the plug-in section.
class ProductTableTest : public ::testing::Test {
protected:
    enum Where { kNowhere, kProductSection, kPlugInSection };
    // One row is what a product setting should look like from outside. MayBeDeselected, for
    // example, is an integer kept in the product section, takes part in the initial read, falls
    // back to "1" and refuses 2.
    struct Row {
        DWORD dwId;
        const char* pchName;  // the key it is stored under
        bool bInteger;
        Where where;
        bool bInitialRead;
        // The value after a read that finds nothing: the default, or none.
        // ProductName, kept nowhere, keeps the value set in memory.
        const char* pchDefault;
        // Refuses the integer 2 or the empty text.
        bool bStrictRule;
    };
    // The size is left open here and set by the definition below the class, so a new setting needs
    // just one more row there.
    static const Row kRows[];

    // The position in apMap is the storage index of a table row: 0 is no storage, 1 the product
    // section, 2 the plug-in section. Swapping two entries would send reads to the wrong double.
    ProductTableTest()
        : apMap{nullptr, &productSection, &plugInSection},
          repository(kGroupProduct, kProductAttributeTable, kProductSettingTable, apMap) {}

    // "<none>" without a value.
    std::string ValueOf(DWORD dwId) {
        ValueHolder* pHolder = repository.Find(dwId, kAnyKindMask);
        if (pHolder == nullptr || !pHolder->HasValue()) {
            return "<none>";
        }
        if (pHolder->GetType() == kTypeInteger) {
            return std::to_string(pHolder->GetInteger());
        }
        return pHolder->GetText() != nullptr ? pHolder->GetText() : "<no text>";
    }

    // Both doubles get an integer and a text at once; which of the two arrives depends on the type
    // of the setting being read.
    void AnswerEveryRead(Status nStatus, LONG nInteger, const char* pchText) {
        for (StorageDouble* pStorage : {&productSection, &plugInSection}) {
            pStorage->nReadStatus = nStatus;
            pStorage->nReadInteger = nInteger;
            pStorage->pchReadText = pchText;
        }
    }

    // The order of these members matters: the map holds the addresses of the doubles and the
    // repository is built from the map, and members are initialized in the order they are
    // declared.
    StorageDouble productSection;
    StorageDouble plugInSection;
    SettingStorage* const apMap[3];
    SettingsRepository repository;
};

// Every product setting, in table order. ProductName is set to "Harbell Ledger"
// before the reads; DisplayName, UnInstRegKey and UnInstDisplayName default to
// it through each other, InitialSelected to InstallMode.
const ProductTableTest::Row ProductTableTest::kRows[] = {
    {KAVORI_PRODUCT_ProductName, "ProductName", false, kNowhere, false, "Harbell Ledger", true},
    {KAVORI_PRODUCT_ShortName, "ShortName", false, kProductSection, true, nullptr, true},
    {KAVORI_PRODUCT_ProductID, "ProductID", true, kProductSection, true, "0", false},
    {KAVORI_PRODUCT_DisplayName, "DisplayName", false, kProductSection, true, "Harbell Ledger", true},
    {KAVORI_PRODUCT_TargetDirectory, "TargetDirectory", false, kProductSection, true, nullptr, true},
    {KAVORI_PRODUCT_ProductRegKey, "ProductRegKey", false, kProductSection, true, "", true},
    {KAVORI_PRODUCT_ProductVersion, "ProductVersion", false, kProductSection, true, "", true},
    {KAVORI_PRODUCT_SupportedOS, "SupportedOS", false, kProductSection, true, "", true},
    {KAVORI_PRODUCT_CabinetFileNameForNT, "CabinetFileNameForNT", false, kProductSection, true, "", true},
    {KAVORI_PRODUCT_CabinetFileNameFor95, "CabinetFileNameFor95", false, kProductSection, true, "", true},
    {KAVORI_PRODUCT_CabinetFileNameFor98, "CabinetFileNameFor98", false, kProductSection, true, "", true},
    {KAVORI_PRODUCT_CabinetFileNameFor2K, "CabinetFileNameFor2K", false, kProductSection, true, "", true},
    {KAVORI_PRODUCT_PlugInDLL, "PlugInDLL", false, kProductSection, true, nullptr, true},
    {KAVORI_PRODUCT_UnInstDLL, "UnInstDLL", false, kProductSection, true, "", true},
    {KAVORI_PRODUCT_UnInstRegKey, "UnInstRegKey", false, kProductSection, true, "Harbell Ledger", true},
    {KAVORI_PRODUCT_UnInstDisplayName, "UnInstDisplayName", false, kProductSection, true, "Harbell Ledger", true},
    {KAVORI_PRODUCT_RollbackFileName, "RollbackFileName", false, kProductSection, true, "tvuninst.log", true},
    {KAVORI_PRODUCT_AlwaysCallPlugInDLL, "AlwaysCallPlugInDLL", true, kProductSection, true, "0", true},
    {KAVORI_PRODUCT_MayBeDeselected, "MayBeDeselected", true, kProductSection, true, "1", true},
    {KAVORI_PRODUCT_NotInstall, "NotInstall", true, kProductSection, true, "0", true},
    {KAVORI_PRODUCT_UncheckedByDefault, "UncheckedByDefault", true, kProductSection, true, "0", true},
    {KAVORI_PRODUCT_InstDependencies, "InstDependencies", false, kProductSection, true, "", true},
    {KAVORI_PRODUCT_UnInstDependencies, "UnInstDependencies", false, kProductSection, true, "", true},
    {KAVORI_PRODUCT_Visible, "Visible", true, kProductSection, true, "1", true},
    {KAVORI_PRODUCT_Uninstallable, "Uninstallable", true, kProductSection, true, "1", true},
    {KAVORI_PRODUCT_NonPackedDirectory, "NonPackedDirectory", false, kProductSection, true, "", true},
    {KAVORI_PRODUCT_InstallMode, "InstallMode", true, kPlugInSection, true, "0", true},
    {KAVORI_PRODUCT_RequestInstallMode, "RequestInstallMode", true, kPlugInSection, true, "0", false},
    {KAVORI_PRODUCT_InstallFailed, "InstallFailed", true, kPlugInSection, false, nullptr, false},
    {KAVORI_PRODUCT_CriticalFiles, "CriticalFiles", false, kProductSection, true, "", true},
    {KAVORI_PRODUCT_RequiresQV, "RequiresQV", true, kProductSection, true, "1", true},
    {KAVORI_PRODUCT_SupportsRollback, "SupportsRollback", true, kProductSection, true, "0", true},
    {KAVORI_PRODUCT_ProtectionLevel, "ProtectionLevel", true, kProductSection, true, "1", false},
    {KAVORI_PRODUCT_ProductSectionName, "ProductSectionName", false, kPlugInSection, false, nullptr, false},
    {KAVORI_PRODUCT_CabinetFileNameForME, "CabinetFileNameForME", false, kProductSection, true, "", true},
    {KAVORI_PRODUCT_PreviousVersionRegistryKey, "PreviousVersionRegistryKey", false, kProductSection, true, "", true},
    {KAVORI_PRODUCT_FinishDialogActionName, "FinishDialogActionName", false, kPlugInSection, false, "", true},
    {KAVORI_PRODUCT_FinishDialogActionCommand, "FinishDialogActionCommand", false, kPlugInSection, false, "", true},
    {KAVORI_PRODUCT_FinishDialogActionFunction, "FinishDialogActionFunction", false, kPlugInSection, false, "", true},
    {KAVORI_PRODUCT_FinishDialogActionSelected, "FinishDialogActionSelected", true, kPlugInSection, false, "0", true},
    {KAVORI_PRODUCT_Cabless, "Cabless", true, kProductSection, true, "0", true},
    {KAVORI_PRODUCT_PreviousVersionUninstallKey, "PreviousVersionUninstallKey", false, kProductSection, true, "", true},
    {KAVORI_PRODUCT_InstallationDirectory, "InstallationDirectory", false, kPlugInSection, false, nullptr, true},
    {KAVORI_PRODUCT_Hidden, "Hidden", true, kProductSection, true, "0", true},
    {KAVORI_PRODUCT_SystemChanged, "SystemChanged", true, kPlugInSection, false, "1", true},
    {KAVORI_PRODUCT_InitialSelected, "InitialSelected", true, kPlugInSection, true, "0", true},
};

TEST_F(ProductTableTest, EverySettingReadFromStoragesThatHoldNothing) {
    AnswerEveryRead(kStatusStorageFailure, 0, nullptr);
    // Set before the loop since DisplayName and UnInstRegKey fall back to it, and
    // UnInstDisplayName to DisplayName. The loop follows the table order, so a source already has
    // its value when a setting that depends on it is read.
    ASSERT_TRUE(repository.SetString(KAVORI_PRODUCT_ProductName, "Harbell Ledger"));
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.pchName);
        ValueHolder* pHolder = repository.Find(row.dwId, kAnyKindMask);
        ASSERT_NE(nullptr, pHolder);
        EXPECT_EQ(row.bInteger ? kTypeInteger : kTypeString, pHolder->GetType());
        // The doubles count over the whole loop, so each pass compares with the counts from before
        // its own read.
        const int nProductReads = productSection.nReads;
        const int nPlugInReads = plugInSection.nReads;
        // Only a setting kept nowhere keeps its value; only one with a default gets a value.
        const Status nExpected = row.where == kNowhere || row.pchDefault == nullptr ? kStatusStorageFailure : kStatusOk;
        // ProductName must return kStatusStorageFailure although its row gives a text: without a
        // storage the read ends at once, and the text is the one set in memory above.
        EXPECT_EQ(nExpected, repository.Read(row.dwId));
        EXPECT_EQ(row.pchDefault != nullptr ? row.pchDefault : "<none>", ValueOf(row.dwId));
        EXPECT_EQ(nProductReads + (row.where == kProductSection ? 1 : 0), productSection.nReads);
        EXPECT_EQ(nPlugInReads + (row.where == kPlugInSection ? 1 : 0), plugInSection.nReads);
        if (row.where != kNowhere) {
            StorageDouble& storage = row.where == kProductSection ? productSection : plugInSection;
            EXPECT_EQ(row.pchName, storage.lastName);
        }
    }
    // The index part names the row: 0x20218 is a gap between Visible and Uninstallable.
    EXPECT_EQ(nullptr, repository.Find(0x20218, kAnyKindMask));
    // An unknown identifier is refused outright, which differs from a known setting that its
    // storage does not hold.
    EXPECT_EQ(kStatusRefused, repository.Read(0x20218));
}

TEST_F(ProductTableTest, TheInitialReadTakesTheMarkedSettings) {
    // The text must not be empty: ShortName, TargetDirectory and PlugInDLL refuse that and have no
    // default to fall back on.
    AnswerEveryRead(kStatusOk, 0, "stored");
    const char* pchFailed = nullptr;
    ASSERT_EQ(kStatusOk, repository.ReadInitialInfo(&pchFailed));
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.pchName);
        // Checks both directions: a marked setting has a value, and an unmarked one still has
        // none. ProductName is unmarked as well, so this test must not set it beforehand.
        EXPECT_EQ(row.bInitialRead, ValueOf(row.dwId) != "<none>");
    }
}

TEST_F(ProductTableTest, StoredValuesThatBreakTheRules) {
    AnswerEveryRead(kStatusOk, 2, "");
    ASSERT_TRUE(repository.SetString(KAVORI_PRODUCT_ProductName, "Harbell Ledger"));
    for (const Row& row : kRows) {
        if (row.where == kNowhere) {
            continue;
        }
        SCOPED_TRACE(row.pchName);
        const std::string stored = row.bInteger ? "2" : "";
        // A refused value gives way to the default; without one it stays.
        const bool bDefaulted = row.bStrictRule && row.pchDefault != nullptr;
        // Three outcomes: MayBeDeselected refuses 2 and ends as "1" with kStatusOk; ShortName
        // refuses "" but has no default, so "" stays and the status is kStatusInvalidValue;
        // ProductID has no strict rule and keeps 2 with kStatusOk.
        EXPECT_EQ(row.bStrictRule && !bDefaulted ? kStatusInvalidValue : kStatusOk, repository.Read(row.dwId));
        EXPECT_EQ(bDefaulted ? row.pchDefault : stored, ValueOf(row.dwId));
    }
}

TEST_F(ProductTableTest, DefaultsTakenFromOtherSettings) {
    AnswerEveryRead(kStatusStorageFailure, 0, nullptr);
    ASSERT_TRUE(repository.SetString(KAVORI_PRODUCT_ProductName, "Harbell Ledger"));
    ASSERT_TRUE(repository.SetString(KAVORI_PRODUCT_DisplayName, "Ledger Display"));
    ASSERT_TRUE(repository.SetInteger(KAVORI_PRODUCT_InstallMode, 1));
    struct Case {
        DWORD dwId;
        const char* pchExpected;
    };
    // The defaults come from what the source holds in memory at the moment of the read. The order
    // matters: reading DisplayName replaces "Ledger Display" with "Harbell Ledger", so it comes
    // last; before UnInstDisplayName it would change that row's result.
    const Case cases[] = {
        {KAVORI_PRODUCT_UnInstRegKey, "Harbell Ledger"},
        {KAVORI_PRODUCT_UnInstDisplayName, "Ledger Display"},
        {KAVORI_PRODUCT_InitialSelected, "1"},
        {KAVORI_PRODUCT_DisplayName, "Harbell Ledger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchExpected);
        EXPECT_EQ(kStatusOk, repository.Read(c.dwId));
        EXPECT_EQ(c.pchExpected, ValueOf(c.dwId));
    }
}

// Attributes live in memory only; their type shows in what they take.
TEST_F(ProductTableTest, AttributeTypes) {
    // The other attributes in kProductAttributeIds are integers; a text attribute that is added
    // must be entered here as well.
    const std::set<DWORD> texts = {KAVORI_PRODUCT_ATTR_20106, KAVORI_PRODUCT_ATTR_20107, KAVORI_PRODUCT_ATTR_20109,
                                   KAVORI_PRODUCT_ATTR_2010E, KAVORI_PRODUCT_ATTR_2011B, KAVORI_PRODUCT_ATTR_2011D};
    for (const NamedId& id : kProductAttributeIds) {
        SCOPED_TRACE(id.pchName);
        const bool bText = texts.count(id.dwId) != 0;
        EXPECT_EQ(!bText, repository.SetInteger(id.dwId, 1) != FALSE);
        EXPECT_EQ(bText, repository.SetString(id.dwId, "text") != FALSE);
        // Read() has no storage to go to for an attribute and answers as for an unknown
        // identifier.
        EXPECT_EQ(kStatusRefused, repository.Read(id.dwId));
    }
}

// Every public constant names the row it says, and every row has a constant.
TEST(SettingsTables, PublicIdentifierConstants) {
    struct SettingCase {
        const char* pchTable;
        const SettingDefinition* pTable;
        const NamedId* pIds;
        size_t nIds;
    };
    const SettingCase settingCases[] = {
        {"general", kGeneralSettingTable, kGeneralSettingIds, sizeof(kGeneralSettingIds) / sizeof(NamedId)},
        {"product", kProductSettingTable, kProductSettingIds, sizeof(kProductSettingIds) / sizeof(NamedId)},
    };
    for (const SettingCase& c : settingCases) {
        SCOPED_TRACE(c.pchTable);
        std::set<DWORD> constants;
        for (size_t i = 0; i < c.nIds; ++i) {
            SCOPED_TRACE(c.pIds[i].pchName);
            const SettingDefinition* pRow = FindRow(c.pTable, c.pIds[i].dwId);
            ASSERT_NE(nullptr, pRow);
            EXPECT_STREQ(c.pIds[i].pchName, pRow->pchName);
            constants.insert(c.pIds[i].dwId);
        }
        // The way back: the loop above shows that each constant has its row, this one that each
        // row has its constant. A setting added to a table therefore cannot go without a public
        // constant unnoticed.
        for (const SettingDefinition* pRow : RowsOf(c.pTable)) {
            EXPECT_EQ(1u, constants.count(pRow->dwId)) << pRow->pchName << " has a constant";
        }
    }

    struct AttributeCase {
        const char* pchTable;
        const AttributeDefinition* pTable;
        const NamedId* pIds;
        size_t nIds;
    };
    const AttributeCase attributeCases[] = {
        {"general", kGeneralAttributeTable, kGeneralAttributeIds, sizeof(kGeneralAttributeIds) / sizeof(NamedId)},
        {"product", kProductAttributeTable, kProductAttributeIds, sizeof(kProductAttributeIds) / sizeof(NamedId)},
    };
    for (const AttributeCase& c : attributeCases) {
        SCOPED_TRACE(c.pchTable);
        std::vector<const AttributeDefinition*> rows = RowsOf(c.pTable);
        std::set<DWORD> rowIds;
        for (const AttributeDefinition* pRow : rows) {
            rowIds.insert(pRow->dwId);
        }
        std::set<DWORD> constants;
        for (size_t i = 0; i < c.nIds; ++i) {
            SCOPED_TRACE(c.pIds[i].pchName);
            EXPECT_EQ(1u, rowIds.count(c.pIds[i].dwId));
            constants.insert(c.pIds[i].dwId);
            // A row carries its constant's name, unless the constant is named
            // by the identifier's own digits.
            char szDigits[16];
            // Produces the digits as the constants spell them, uppercase and without 0x. The cast
            // fits %lX whatever type DWORD is on the platform.
            std::snprintf(szDigits, sizeof(szDigits), "%lX", static_cast<unsigned long>(c.pIds[i].dwId));
            // 2010B prints as "2010B", equal to the constant's name, so its row must have a null
            // name. Installed is 0x2010A, prints as "2010A" and differs, so its row must carry
            // "Installed".
            const bool bUnnamed = std::strcmp(szDigits, c.pIds[i].pchName) == 0;
            for (const AttributeDefinition* pRow : rows) {
                if (pRow->dwId == c.pIds[i].dwId) {
                    // EXPECT_STREQ accepts null pointers and takes null as equal to null alone, so
                    // "" in an unnamed row would fail.
                    EXPECT_STREQ(bUnnamed ? nullptr : c.pIds[i].pchName, pRow->pchName);
                }
            }
        }
        // Comparing the sets covers both directions at once: a row without a constant and a
        // constant without a row.
        EXPECT_EQ(rowIds, constants);
        EXPECT_EQ(nullptr, c.pTable[rows.size()].pchName);
    }
    EXPECT_EQ(0x20101u, static_cast<DWORD>(KAVORI_PRODUCT_ATTR_20101));
    // Pins the public value as a plain number; the checks above would still pass if the constant
    // and its table row changed together.
    EXPECT_EQ(0x2010Au, static_cast<DWORD>(KAVORI_PRODUCT_ATTR_Installed));
}

}  // namespace
