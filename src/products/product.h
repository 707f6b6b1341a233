// One product of the suite: its settings and the two INI sections they live in.
#pragma once

#include "settings/setting_storage.h"
#include "settings/settings_repository.h"

#include <memory>
#include <string>

class Product : public SettingsHeapObject {
public:
    // None when memory runs out for the product or for its repository.
    static std::unique_ptr<Product> Create();
    ~Product();
    Product(const Product&) = delete;
    Product& operator=(const Product&) = delete;

    SettingsRepository* GetSettings() { return pSettings.get(); }
    // Binds the product section storage to the product's own section of the
    // product information file (named by ProductName) and the plug-in section
    // storage to the section of the second file named by PlugInDLL. 1 when both
    // were bound. The paths are borrowed.
    BOOL BindStorages(const char* pchPath1, const char* pchPath2);

private:
    Product() = default;

    std::unique_ptr<SettingsRepository> pSettings;
    IniSectionStorage iniProductSection;
    IniSectionStorage iniPlugInSection;
    // The storages keep pointers to these copies, so renaming the product or
    // changing its PlugInDLL later never moves its sections.
    std::string productSectionName;
    std::string plugInSectionName;
};
