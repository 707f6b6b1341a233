#include "settings/setting_tables.h"

#include "settings/value.h"

// Columns of the setting tables: identifier, name, type, validator kind, has
// default, default source, integer default, text default, storage, initial read.
// One row per line, as the rows are read.
// clang-format off

const AttributeDefinition kGeneralAttributeTable[] = {
    {0x10100, kTypeInteger, 0},  // CommonComponentsSize
    {kTableEnd, 0, 0},
};

// The attributes without a comment have no name; the installer reaches them by
// identifier only.
const AttributeDefinition kProductAttributeTable[] = {
    {0x20100, kTypeInteger, 1},  // Selected
    {0x20101, kTypeInteger, 1},
    {0x20102, kTypeInteger, 1},
    {0x20103, kTypeInteger, 1},
    {0x20104, kTypeInteger, 1},
    {0x20105, kTypeInteger, 1},
    {0x20106, kTypeString, 4},
    {0x20107, kTypeString, 4},
    {0x20108, kTypeInteger, 0},  // InstallSize
    {0x20109, kTypeString, 0},
    {0x2010A, kTypeInteger, 1},  // Installed
    {0x2010B, kTypeInteger, 1},
    {0x2010C, kTypeInteger, 1},
    {0x2010D, kTypeInteger, 1},
    {0x2010E, kTypeString, 4},
    {0x2010F, kTypeInteger, 1},
    {0x20110, kTypeInteger, 1},
    {0x20111, kTypeInteger, 1},
    {0x20112, kTypeInteger, 1},
    {0x20113, kTypeInteger, 1},
    {0x20114, kTypeInteger, 1},
    {0x20115, kTypeInteger, 1},
    {0x20116, kTypeInteger, 1},
    {0x20117, kTypeInteger, 1},
    {0x20118, kTypeInteger, 1},
    {0x20119, kTypeInteger, 1},
    {0x2011A, kTypeInteger, 0},
    {0x2011B, kTypeString, 4},
    {0x2011C, kTypeInteger, 1},
    {0x2011D, kTypeString, 0},
    {kTableEnd, 0, 0},
};

// General storages: 1 "General" and 3 "Version information" of the first INI
// file, 2 "Harbell common" and 4 "Silent Setup" of the second, 5 to 7 the
// registry keys HBSetup, Harbell and Setup.
const SettingDefinition kGeneralSettingTable[] = {
    {0x10200, "SuiteName", kTypeString, 4, 1, kNoDefaultSource, 0, "", 1, 1},
    {0x10201, "CustomCompanyName", kTypeString, 4, 1, kNoDefaultSource, 0, "", 1, 1},
    {0x10202, "CustomProductName", kTypeString, 4, 1, kNoDefaultSource, 0, "", 1, 1},
    {0x10203, "CustomTradeMark", kTypeString, 4, 1, kNoDefaultSource, 0, "", 1, 1},
    {0x10204, "SupportedOS", kTypeString, 4, 1, kNoDefaultSource, 0, "", 1, 1},
    {0x10205, "SetupLanguage", kTypeString, 4, 1, kNoDefaultSource, 0, "", 2, 1},
    {0x10206, "SetupBuild", kTypeString, 4, 1, kNoDefaultSource, 0, "", 3, 1},
    {0x10207, "DefaultSuiteDir", kTypeString, 4, 1, kNoDefaultSource, 0, "Harbell", 1, 1},
    {0x10208, "ReadMeFileName", kTypeString, 4, 1, kNoDefaultSource, 0, "readme", 1, 1},
    {0x1020A, "ProductInformationIni", kTypeString, 4, 0, kNoDefaultSource, 0, nullptr, 2, 0},
    {0x1020B, "SourceMediaPath", kTypeString, 4, 0, kNoDefaultSource, 0, nullptr, 2, 0},
    {0x1020C, "DestinationPath", kTypeString, 4, 0, kNoDefaultSource, 0, nullptr, 2, 0},
    {0x1020D, "RebootNeeded", kTypeInteger, 1, 0, kNoDefaultSource, 0, nullptr, 2, 0},
    {0x1040E, "REBOOT_NEEDED", kTypeInteger, 1, 0, kNoDefaultSource, 0, nullptr, 5, 0},
    {0x1020F, "UpdatePending", kTypeInteger, 1, 0, kNoDefaultSource, 0, nullptr, 2, 0},
    {0x10410, "UPDATE_PENDING", kTypeInteger, 1, 0, kNoDefaultSource, 0, nullptr, 5, 0},
    {0x10211, "UserMode", kTypeInteger, 1, 1, kNoDefaultSource, 0, nullptr, 2, 1},
    {0x10212, "CheckPendingOperations", kTypeInteger, 1, 1, kNoDefaultSource, 1, nullptr, 2, 1},
    {0x10213, "Reboot", kTypeInteger, 3, 1, kNoDefaultSource, 2, nullptr, 4, 1},
    {0x10214, "SetupMode", kTypeInteger, 2, 1, kNoDefaultSource, 1, nullptr, 1, 1},
    {0x10215, "OkToUpgrade", kTypeInteger, 1, 1, kNoDefaultSource, 1, nullptr, 4, 1},
    {0x10216, "CancelIfOnePlugInFails", kTypeInteger, 1, 1, kNoDefaultSource, 0, nullptr, 4, 1},
    {0x10417, "InstallationRootDirectory", kTypeString, 4, 1, kNoDefaultSource, 0, "", 6, 0},
    {0x10418, "RESULT_CODE", kTypeInteger, 0, 0, kNoDefaultSource, 0, nullptr, 5, 0},
    {0x10419, "DESCRIPTION_RESULT_SETUP", kTypeString, 0, 0, kNoDefaultSource, 0, nullptr, 5, 0},
    {0x1021A, "DestinationDir", kTypeString, 4, 1, kNoDefaultSource, 0, "", 4, 1},
    {0x1021B, "DestinationDirUnderProgramFiles", kTypeString, 4, 1, kNoDefaultSource, 0, "", 4, 1},
    {0x1021C, "LauncherWaitTimeout", kTypeInteger, 0, 1, kNoDefaultSource, 0, nullptr, 4, 1},
    {0x1041D, "ILAUNCHER_REQUEST_REBOOT", kTypeInteger, 0, 0, kNoDefaultSource, 0, nullptr, 5, 0},
    {0x1041E, "RESULT_SETUP", kTypeInteger, 0, 0, kNoDefaultSource, 0, nullptr, 7, 0},
    {0x1041F, "RESULT_ILAUNCHER", kTypeInteger, 0, 0, kNoDefaultSource, 0, nullptr, 7, 0},
    {0x10220, "FirmwareInstallation", kTypeInteger, 1, 1, kNoDefaultSource, 1, nullptr, 1, 1},
    {0x10221, "UninstallPassword", kTypeString, 4, 1, kNoDefaultSource, 0, "", 4, 1},
    {0x10222, "UseISUninstaller", kTypeInteger, 1, 1, kNoDefaultSource, 0, nullptr, 1, 1},
    {0x10224, "SilentModePluginsLang", kTypeString, 0, 0, kNoDefaultSource, 0, nullptr, 4, 0},
    {0x10225, "HbUninstFileName", kTypeString, 4, 1, kNoDefaultSource, 0, "hbuninst.exe", 1, 1},
    {kTableEnd, nullptr, 0, 0, 0, 0, 0, nullptr, 0, 0},
};

// Product storages: 1 the product's section of the product information file,
// 2 the section named by PlugInDLL in the second product file.
const SettingDefinition kProductSettingTable[] = {
    {0x20200, "ProductName", kTypeString, 4, 0, kNoDefaultSource, 0, nullptr, 0, 0},
    {0x20201, "ShortName", kTypeString, 4, 0, kNoDefaultSource, 0, nullptr, 1, 1},
    {0x20202, "ProductID", kTypeInteger, 0, 1, kNoDefaultSource, 0, nullptr, 1, 1},
    {0x20203, "DisplayName", kTypeString, 4, 1, 0x20200, 0, nullptr, 1, 1},
    {0x20204, "TargetDirectory", kTypeString, 4, 0, kNoDefaultSource, 0, nullptr, 1, 1},
    {0x20205, "ProductRegKey", kTypeString, 4, 1, kNoDefaultSource, 0, "", 1, 1},
    {0x20206, "ProductVersion", kTypeString, 4, 1, kNoDefaultSource, 0, "", 1, 1},
    {0x20207, "SupportedOS", kTypeString, 4, 1, kNoDefaultSource, 0, "", 1, 1},
    {0x20208, "CabinetFileNameForNT", kTypeString, 4, 1, kNoDefaultSource, 0, "", 1, 1},
    {0x20209, "CabinetFileNameFor95", kTypeString, 4, 1, kNoDefaultSource, 0, "", 1, 1},
    {0x2020A, "CabinetFileNameFor98", kTypeString, 4, 1, kNoDefaultSource, 0, "", 1, 1},
    {0x2020B, "CabinetFileNameFor2K", kTypeString, 4, 1, kNoDefaultSource, 0, "", 1, 1},
    {0x2020C, "PlugInDLL", kTypeString, 4, 0, kNoDefaultSource, 0, nullptr, 1, 1},
    {0x2020D, "UnInstDLL", kTypeString, 4, 1, kNoDefaultSource, 0, "", 1, 1},
    {0x2020E, "UnInstRegKey", kTypeString, 4, 1, 0x20200, 0, nullptr, 1, 1},
    {0x2020F, "UnInstDisplayName", kTypeString, 4, 1, 0x20203, 0, nullptr, 1, 1},
    {0x20210, "RollbackFileName", kTypeString, 4, 1, kNoDefaultSource, 0, "tvuninst.log", 1, 1},
    {0x20211, "AlwaysCallPlugInDLL", kTypeInteger, 1, 1, kNoDefaultSource, 0, nullptr, 1, 1},
    {0x20212, "MayBeDeselected", kTypeInteger, 1, 1, kNoDefaultSource, 1, nullptr, 1, 1},
    {0x20213, "NotInstall", kTypeInteger, 1, 1, kNoDefaultSource, 0, nullptr, 1, 1},
    {0x20214, "UncheckedByDefault", kTypeInteger, 1, 1, kNoDefaultSource, 0, nullptr, 1, 1},
    {0x20215, "InstDependencies", kTypeString, 4, 1, kNoDefaultSource, 0, "", 1, 1},
    {0x20216, "UnInstDependencies", kTypeString, 4, 1, kNoDefaultSource, 0, "", 1, 1},
    {0x20217, "Visible", kTypeInteger, 1, 1, kNoDefaultSource, 1, nullptr, 1, 1},
    {0x20219, "Uninstallable", kTypeInteger, 1, 1, kNoDefaultSource, 1, nullptr, 1, 1},
    {0x2021A, "NonPackedDirectory", kTypeString, 4, 1, kNoDefaultSource, 0, "", 1, 1},
    {0x2021B, "InstallMode", kTypeInteger, 1, 1, kNoDefaultSource, 0, nullptr, 2, 1},
    {0x2021C, "RequestInstallMode", kTypeInteger, 2, 1, kNoDefaultSource, 0, nullptr, 2, 1},
    {0x2021D, "InstallFailed", kTypeInteger, 0, 0, kNoDefaultSource, 0, nullptr, 2, 0},
    {0x2021E, "CriticalFiles", kTypeString, 4, 1, kNoDefaultSource, 0, "", 1, 1},
    {0x2021F, "RequiresQV", kTypeInteger, 1, 1, kNoDefaultSource, 1, nullptr, 1, 1},
    {0x20220, "SupportsRollback", kTypeInteger, 1, 1, kNoDefaultSource, 0, nullptr, 1, 1},
    {0x20221, "ProtectionLevel", kTypeInteger, 0, 1, kNoDefaultSource, 1, nullptr, 1, 1},
    {0x20222, "ProductSectionName", kTypeString, 0, 0, kNoDefaultSource, 0, nullptr, 2, 0},
    {0x20223, "CabinetFileNameForME", kTypeString, 4, 1, kNoDefaultSource, 0, "", 1, 1},
    {0x20224, "PreviousVersionRegistryKey", kTypeString, 4, 1, kNoDefaultSource, 0, "", 1, 1},
    {0x20225, "FinishDialogActionName", kTypeString, 4, 1, kNoDefaultSource, 0, "", 2, 0},
    {0x20226, "FinishDialogActionCommand", kTypeString, 4, 1, kNoDefaultSource, 0, "", 2, 0},
    {0x20227, "FinishDialogActionFunction", kTypeString, 4, 1, kNoDefaultSource, 0, "", 2, 0},
    {0x20228, "FinishDialogActionSelected", kTypeInteger, 1, 1, kNoDefaultSource, 0, nullptr, 2, 0},
    {0x20229, "Cabless", kTypeInteger, 1, 1, kNoDefaultSource, 0, nullptr, 1, 1},
    {0x2022A, "PreviousVersionUninstallKey", kTypeString, 4, 1, kNoDefaultSource, 0, "", 1, 1},
    {0x2022B, "InstallationDirectory", kTypeString, 4, 0, kNoDefaultSource, 0, nullptr, 2, 0},
    {0x2022C, "Hidden", kTypeInteger, 1, 1, kNoDefaultSource, 0, nullptr, 1, 1},
    {0x2022D, "SystemChanged", kTypeInteger, 1, 1, kNoDefaultSource, 1, nullptr, 2, 0},
    {0x2022E, "InitialSelected", kTypeInteger, 1, 1, 0x2021B, 0, nullptr, 2, 1},
    {kTableEnd, nullptr, 0, 0, 0, 0, 0, nullptr, 0, 0},
};
// clang-format on
