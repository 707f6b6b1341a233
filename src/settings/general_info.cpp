#include "settings/general_info.h"

#include <new>

GeneralInfo::GeneralInfo() : pSettings(new (std::nothrow) SettingsRepository()) {}

GeneralInfo::~GeneralInfo() = default;

void GeneralInfo::BindStorages(const char* /*pchPath1*/, const char* /*pchPath2*/) {}
