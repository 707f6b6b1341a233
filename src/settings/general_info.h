// The suite-wide settings with the seven storages they are kept in.
#pragma once

#include "settings/setting_storage.h"
#include "settings/settings_repository.h"

#include <memory>

class GeneralInfo {
public:
    // The INI storages start unbound, the registry storages bound to their keys
    // under HKEY_LOCAL_MACHINE. Never throws.
    GeneralInfo();
    ~GeneralInfo();
    GeneralInfo(const GeneralInfo&) = delete;
    GeneralInfo& operator=(const GeneralInfo&) = delete;

    // None when the repository could not be created at load.
    SettingsRepository* GetSettings() { return pSettings.get(); }
    // Path 1 holds "General" and "Version information", path 2 "Harbell common"
    // and "Silent Setup". The paths are borrowed and must outlive the binding.
    void BindStorages(const char* pchPath1, const char* pchPath2);

private:
    std::unique_ptr<SettingsRepository> pSettings;
    IniSectionStorage iniGeneral;
    IniSectionStorage iniCommon;
    IniSectionStorage iniVersionInformation;
    IniSectionStorage iniSilentSetup;
    RegistryKeyStorage regHBSetup;
    RegistryKeyStorage regSuite;
    RegistryKeyStorage regSetup;
};
