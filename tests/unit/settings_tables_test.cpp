// The definition tables: their invariants, a few rows that matter, and the
// public identifier constants against the rows they name.
#include "kavori.h"
#include "settings/setting_tables.h"
#include "settings/validators.h"
#include "settings/value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

struct NamedId {
    DWORD dwId;
    const char* pchName;
};

#define GENERAL_ATTR(name) \
    { KAVORI_GENERAL_ATTR_##name, #name }
#define GENERAL(name) \
    { KAVORI_GENERAL_##name, #name }
#define PRODUCT_ATTR(name) \
    { KAVORI_PRODUCT_ATTR_##name, #name }
#define PRODUCT(name) \
    { KAVORI_PRODUCT_##name, #name }

const NamedId kGeneralAttributeIds[] = {
    GENERAL_ATTR(CommonComponentsSize),
};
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

template <typename Row>
std::vector<const Row*> RowsOf(const Row* pTable) {
    std::vector<const Row*> rows;
    for (const Row* pRow = pTable; pRow->dwId != kTableEnd; ++pRow) {
        rows.push_back(pRow);
    }
    return rows;
}

const SettingDefinition* FindRow(const SettingDefinition* pTable, DWORD dwId) {
    for (const SettingDefinition* pRow : RowsOf(pTable)) {
        if (pRow->dwId == dwId) {
            return pRow;
        }
    }
    return nullptr;
}

struct TablePair {
    const char* pchName;
    DWORD dwGroup;
    const AttributeDefinition* pAttributes;
    const SettingDefinition* pSettings;
    DWORD dwMaxStorage;
};
const TablePair kTablePairs[] = {
    {"general", kGroupGeneral, kGeneralAttributeTable, kGeneralSettingTable, 7},
    {"product", kGroupProduct, kProductAttributeTable, kProductSettingTable, 2},
};

template <typename Row>
void CheckIndexes(const std::vector<const Row*>& rows, DWORD dwGroup, bool bAttributes) {
    DWORD dwPreviousIndex = 0;
    bool bFirst = true;
    for (const Row* pRow : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << pRow->dwId);
        EXPECT_EQ(dwGroup >> 16, SettingGroup(pRow->dwId));
        DWORD dwKind = SettingKind(pRow->dwId);
        if (bAttributes) {
            EXPECT_EQ(kKindAttribute, dwKind);
        } else {
            EXPECT_TRUE(dwKind == kKindIniSetting || dwKind == kKindRegistrySetting);
        }
        DWORD dwIndex = SettingIndex(pRow->dwId);
        EXPECT_LT(dwIndex, kMaxTableEntries);
        if (!bFirst) {
            EXPECT_GT(dwIndex, dwPreviousIndex) << "ascending and unique";
        }
        dwPreviousIndex = dwIndex;
        bFirst = false;
        EXPECT_TRUE(pRow->nType == kTypeInteger || pRow->nType == kTypeString);
        EXPECT_LE(pRow->dwValidatorKind, 4u);
    }
}

TEST(SettingsTables, Invariants) {
    for (const TablePair& pair : kTablePairs) {
        SCOPED_TRACE(pair.pchName);
        std::vector<const AttributeDefinition*> attributes = RowsOf(pair.pAttributes);
        std::vector<const SettingDefinition*> settings = RowsOf(pair.pSettings);
        ASSERT_FALSE(attributes.empty());
        ASSERT_FALSE(settings.empty());
        CheckIndexes(attributes, pair.dwGroup, true);
        CheckIndexes(settings, pair.dwGroup, false);

        // Terminator rows: every other field 0.
        const AttributeDefinition& attributeEnd = pair.pAttributes[attributes.size()];
        EXPECT_EQ(0, attributeEnd.nType);
        EXPECT_EQ(0u, attributeEnd.dwValidatorKind);
        const SettingDefinition& settingEnd = pair.pSettings[settings.size()];
        EXPECT_EQ(nullptr, settingEnd.pchName);
        EXPECT_EQ(0, settingEnd.nType);
        EXPECT_EQ(0u, settingEnd.dwDefaultSource);
        EXPECT_EQ(0u, settingEnd.dwStorageIndex);
        EXPECT_FALSE(settingEnd.bInitialRead);

        std::set<std::string> names;
        for (size_t i = 0; i < settings.size(); ++i) {
            const SettingDefinition& row = *settings[i];
            SCOPED_TRACE(row.pchName != nullptr ? row.pchName : "(no name)");
            ASSERT_NE(nullptr, row.pchName);
            EXPECT_TRUE(names.insert(row.pchName).second) << "names are unique within a table";
            EXPECT_LE(row.dwStorageIndex, pair.dwMaxStorage);
            if (SettingKind(row.dwId) == kKindRegistrySetting) {
                EXPECT_GE(row.dwStorageIndex, 5u) << "registry settings use the registry storages";
            } else {
                EXPECT_LE(row.dwStorageIndex, 4u) << "INI settings use INI storages or none";
            }
            if (row.dwDefaultSource != kNoDefaultSource) {
                EXPECT_TRUE(row.bHasDefault);
                const SettingDefinition* pSource = FindRow(pair.pSettings, row.dwDefaultSource);
                ASSERT_NE(nullptr, pSource);
                EXPECT_EQ(row.nType, pSource->nType);
                EXPECT_LT(pSource - pair.pSettings, static_cast<ptrdiff_t>(i)) << "the source stands earlier";
            } else if (row.bHasDefault && row.nType == kTypeString) {
                EXPECT_NE(nullptr, row.pchStringDefault) << "a fixed text default is given";
            }
            if (!row.bHasDefault || row.dwDefaultSource != kNoDefaultSource) {
                EXPECT_EQ(0, row.nIntegerDefault);
                EXPECT_EQ(nullptr, row.pchStringDefault);
            }
            if (row.nType == kTypeInteger) {
                EXPECT_EQ(nullptr, row.pchStringDefault);
            } else {
                EXPECT_EQ(0, row.nIntegerDefault);
            }
        }
    }
}

TEST(SettingsTables, RowsThatMatter) {
    struct Case {
        const SettingDefinition* pTable;
        DWORD dwId;
        const char* pchName;
        LONG nType;
        DWORD dwValidatorKind;
        BOOL bHasDefault;
        DWORD dwDefaultSource;
        LONG nIntegerDefault;
        const char* pchStringDefault;
        DWORD dwStorageIndex;
        BOOL bInitialRead;
    };
    const DWORD kNone = kNoDefaultSource;
    const Case cases[] = {
        {kGeneralSettingTable, 0x10200, "SuiteName", kTypeString, 4, 1, kNone, 0, "", 1, 1},
        {kGeneralSettingTable, 0x10207, "DefaultSuiteDir", kTypeString, 4, 1, kNone, 0, "Harbell", 1, 1},
        {kGeneralSettingTable, 0x1020A, "ProductInformationIni", kTypeString, 4, 0, kNone, 0, nullptr, 2, 0},
        {kGeneralSettingTable, 0x1040E, "REBOOT_NEEDED", kTypeInteger, 1, 0, kNone, 0, nullptr, 5, 0},
        {kGeneralSettingTable, 0x10213, "Reboot", kTypeInteger, 3, 1, kNone, 2, nullptr, 4, 1},
        {kGeneralSettingTable, 0x10214, "SetupMode", kTypeInteger, 2, 1, kNone, 1, nullptr, 1, 1},
        {kGeneralSettingTable, 0x10417, "InstallationRootDirectory", kTypeString, 4, 1, kNone, 0, "", 6, 0},
        {kGeneralSettingTable, 0x1041E, "RESULT_SETUP", kTypeInteger, 0, 0, kNone, 0, nullptr, 7, 0},
        {kGeneralSettingTable, 0x10221, "UninstallPassword", kTypeString, 4, 1, kNone, 0, "", 4, 1},
        {kGeneralSettingTable, 0x10225, "HbUninstFileName", kTypeString, 4, 1, kNone, 0, "hbuninst.exe", 1, 1},
        {kProductSettingTable, 0x20200, "ProductName", kTypeString, 4, 0, kNone, 0, nullptr, 0, 0},
        {kProductSettingTable, 0x20203, "DisplayName", kTypeString, 4, 1, 0x20200, 0, nullptr, 1, 1},
        {kProductSettingTable, 0x20207, "SupportedOS", kTypeString, 4, 1, kNone, 0, "", 1, 1},
        {kProductSettingTable, 0x20210, "RollbackFileName", kTypeString, 4, 1, kNone, 0, "tvuninst.log", 1, 1},
        {kProductSettingTable, 0x20219, "Uninstallable", kTypeInteger, 1, 1, kNone, 1, nullptr, 1, 1},
        {kProductSettingTable, 0x2021B, "InstallMode", kTypeInteger, 1, 1, kNone, 0, nullptr, 2, 1},
        {kProductSettingTable, 0x2021C, "RequestInstallMode", kTypeInteger, 2, 1, kNone, 0, nullptr, 2, 1},
        {kProductSettingTable, 0x2022C, "Hidden", kTypeInteger, 1, 1, kNone, 0, nullptr, 1, 1},
        {kProductSettingTable, 0x2022E, "InitialSelected", kTypeInteger, 1, 1, 0x2021B, 0, nullptr, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        const SettingDefinition* pRow = FindRow(c.pTable, c.dwId);
        ASSERT_NE(nullptr, pRow);
        EXPECT_STREQ(c.pchName, pRow->pchName);
        EXPECT_EQ(c.nType, pRow->nType);
        EXPECT_EQ(c.dwValidatorKind, pRow->dwValidatorKind);
        EXPECT_EQ(c.bHasDefault, pRow->bHasDefault);
        EXPECT_EQ(c.dwDefaultSource, pRow->dwDefaultSource);
        EXPECT_EQ(c.nIntegerDefault, pRow->nIntegerDefault);
        if (c.pchStringDefault == nullptr) {
            EXPECT_EQ(nullptr, pRow->pchStringDefault);
        } else {
            ASSERT_NE(nullptr, pRow->pchStringDefault);
            EXPECT_STREQ(c.pchStringDefault, pRow->pchStringDefault);
        }
        EXPECT_EQ(c.dwStorageIndex, pRow->dwStorageIndex);
        EXPECT_EQ(c.bInitialRead, pRow->bInitialRead);
    }
    // Unused indexes are gaps, not rows.
    EXPECT_EQ(nullptr, FindRow(kGeneralSettingTable, 0x10209));
    EXPECT_EQ(nullptr, FindRow(kGeneralSettingTable, 0x10223));
    EXPECT_EQ(nullptr, FindRow(kProductSettingTable, 0x20218));
    // The attributes the library itself uses.
    const std::vector<const AttributeDefinition*> productAttributes = RowsOf(kProductAttributeTable);
    ASSERT_GT(productAttributes.size(), 0x1Au);
    EXPECT_EQ(0x20100u, productAttributes[0]->dwId);
    EXPECT_EQ(kTypeInteger, productAttributes[0]->nType);
    EXPECT_EQ(1u, productAttributes[0]->dwValidatorKind);
    EXPECT_EQ(0x20108u, productAttributes[8]->dwId);
    EXPECT_EQ(0u, productAttributes[8]->dwValidatorKind);
    EXPECT_EQ(kTypeString, productAttributes[0x0E]->nType);
    EXPECT_EQ(4u, productAttributes[0x0E]->dwValidatorKind);
    EXPECT_EQ(0x2011Du, productAttributes.back()->dwId);
    EXPECT_EQ(kTypeString, productAttributes.back()->nType);
    EXPECT_EQ(0u, productAttributes.back()->dwValidatorKind);
}

TEST(SettingsTables, SettingIdTakenApart) {
    EXPECT_EQ(1u, SettingGroup(0x10100));
    EXPECT_EQ(kKindAttribute, SettingKind(0x10100));
    EXPECT_EQ(0u, SettingIndex(0x10100));
    EXPECT_EQ(2u, SettingGroup(0x2022C));
    EXPECT_EQ(kKindIniSetting, SettingKind(0x2022C));
    EXPECT_EQ(0x2Cu, SettingIndex(0x2022C));
    EXPECT_EQ(kKindRegistrySetting, SettingKind(0x1040E));
    EXPECT_EQ(0x0Eu, SettingIndex(0x1040E));
    EXPECT_EQ(0xFFFFu, SettingGroup(0xFFFFFFFFu));
    EXPECT_EQ(0x0600u, kStoredKindMask);
    EXPECT_EQ(0xFF00u, kAnyKindMask);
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
        }
        EXPECT_EQ(rowIds, constants);
    }
    EXPECT_EQ(0x20101u, static_cast<DWORD>(KAVORI_PRODUCT_ATTR_20101));
    EXPECT_EQ(0x2010Au, static_cast<DWORD>(KAVORI_PRODUCT_ATTR_Installed));
}

}  // namespace
