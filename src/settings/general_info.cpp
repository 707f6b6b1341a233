/*
 * Joins the general setting tables to seven storage objects in one repository. Construction gives
 * the registry storages their keys and hands the addresses of all seven to the repository. The INI
 * storages get their file and section later, through BindStorages; until then their reads, writes
 * and deletes answer kStatusStorageFailure.
 */
#include "settings/general_info.h"

#include "settings/general_storages.h"
#include "settings/setting_tables.h"
#include "settings/settings_memory.h"

namespace {

const char* PlaceName(GeneralStorage nStorage) {
    return GetGeneralStoragePlace(nStorage).pchName;
}

// Every place other than kFirstIniFile takes path 2, so this is for INI storages only: kIniCommon
// gives path 2 with the section "Harbell common".
void BindToPlace(IniSectionStorage& storage, GeneralStorage nStorage, const char* pchPath1, const char* pchPath2) {
    GeneralStoragePlace place = GetGeneralStoragePlace(nStorage);
    storage.Bind(place.nPlace == GeneralPlace::kFirstIniFile ? pchPath1 : pchPath2, place.pchName);
}

}  // namespace

GeneralInfo::GeneralInfo()
    : regHBSetup(HKEY_LOCAL_MACHINE, PlaceName(kRegHBSetup)),
      regSuite(HKEY_LOCAL_MACHINE, PlaceName(kRegSuite)),
      regSetup(HKEY_LOCAL_MACHINE, PlaceName(kRegSetup)) {
    // In the order of GeneralStorage.
    const auto apStorageMap = MakeStorageMap<kGeneralStorageCount>(&iniGeneral, &iniCommon, &iniVersionInformation,
                                                                   &iniSilentSetup, &regHBSetup, &regSuite, &regSetup);
    pSettings =
        MakeOwned<SettingsRepository>(kGroupGeneral, kGeneralAttributeTable, kGeneralSettingTable, apStorageMap.data());
}

GeneralInfo::~GeneralInfo() = default;

void GeneralInfo::BindStorages(const char* pchPath1, const char* pchPath2) {
    BindToPlace(iniGeneral, kIniGeneral, pchPath1, pchPath2);
    BindToPlace(iniVersionInformation, kIniVersionInformation, pchPath1, pchPath2);
    BindToPlace(iniCommon, kIniCommon, pchPath1, pchPath2);
    BindToPlace(iniSilentSetup, kIniSilentSetup, pchPath1, pchPath2);
}
