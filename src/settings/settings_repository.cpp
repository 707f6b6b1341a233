// First form: a repository without entries; every identifier is unknown to it.
#include "settings/settings_repository.h"

BOOL SettingsRepository::GetInteger(DWORD, LONG*) { return FALSE; }
BOOL SettingsRepository::GetString(DWORD, char*, LONG) { return FALSE; }
BOOL SettingsRepository::Get(DWORD, LONG*, char*, LONG) { return FALSE; }
LONG SettingsRepository::GetIntegerValue(DWORD) { return 0; }
const char* SettingsRepository::GetStringValue(DWORD) { return nullptr; }
BOOL SettingsRepository::SetInteger(DWORD, LONG) { return FALSE; }
BOOL SettingsRepository::SetString(DWORD, const char*) { return FALSE; }
BOOL SettingsRepository::Set(DWORD, LONG, const char*) { return FALSE; }
Status SettingsRepository::Read(DWORD) { return kStatusRefused; }
Status SettingsRepository::Write(DWORD) { return kStatusRefused; }
Status SettingsRepository::Delete(DWORD) { return kStatusRefused; }
Status SettingsRepository::ReadInitialInfo(const char**) { return kStatusOk; }
void SettingsRepository::LogInitialInfo() {}
