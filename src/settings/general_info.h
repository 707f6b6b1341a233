// The suite-wide settings with the seven storages they are kept in.
#pragma once

#include "settings/settings_repository.h"

#include <memory>

class GeneralInfo {
public:
    GeneralInfo();
    ~GeneralInfo();
    GeneralInfo(const GeneralInfo&) = delete;
    GeneralInfo& operator=(const GeneralInfo&) = delete;

    // None when the repository could not be created at load.
    SettingsRepository* GetSettings() { return pSettings.get(); }
    // The paths are borrowed and must outlive the binding.
    void BindStorages(const char* pchPath1, const char* pchPath2);

private:
    std::unique_ptr<SettingsRepository> pSettings;
};
