#include "settings/general_info.h"

#include "settings/setting_tables.h"
#include "settings/settings_memory.h"

namespace {

constexpr char kSectionGeneral[] = "General";
constexpr char kSectionCommon[] = "Harbell common";
constexpr char kSectionVersionInformation[] = "Version information";
constexpr char kSectionSilentSetup[] = "Silent Setup";

constexpr char kKeyHBSetup[] = "SOFTWARE\\Tessivar\\Harbell\\HBSetup";
constexpr char kKeySuite[] = "SOFTWARE\\Tessivar\\Harbell";
constexpr char kKeySetup[] = "SOFTWARE\\Tessivar\\Harbell\\Setup";

}  // namespace

GeneralInfo::GeneralInfo()
    : regHBSetup(HKEY_LOCAL_MACHINE, kKeyHBSetup),
      regSuite(HKEY_LOCAL_MACHINE, kKeySuite),
      regSetup(HKEY_LOCAL_MACHINE, kKeySetup) {
    // In the order of GeneralStorage.
    const auto apStorageMap = MakeStorageMap<kGeneralStorageCount>(&iniGeneral, &iniCommon, &iniVersionInformation,
                                                                   &iniSilentSetup, &regHBSetup, &regSuite, &regSetup);
    pSettings =
        MakeOwned<SettingsRepository>(kGroupGeneral, kGeneralAttributeTable, kGeneralSettingTable, apStorageMap.data());
}

GeneralInfo::~GeneralInfo() = default;

void GeneralInfo::BindStorages(const char* pchPath1, const char* pchPath2) {
    iniGeneral.Bind(pchPath1, kSectionGeneral);
    iniVersionInformation.Bind(pchPath1, kSectionVersionInformation);
    iniCommon.Bind(pchPath2, kSectionCommon);
    iniSilentSetup.Bind(pchPath2, kSectionSilentSetup);
}
