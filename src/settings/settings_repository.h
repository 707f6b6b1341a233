// The settings and runtime attributes of one group, reached by SettingId.
#pragma once

#include "settings/status.h"

class SettingsRepository {
public:
    SettingsRepository() = default;
    SettingsRepository(const SettingsRepository&) = delete;
    SettingsRepository& operator=(const SettingsRepository&) = delete;

    BOOL GetInteger(DWORD dwId, LONG* pnValue);
    BOOL GetString(DWORD dwId, char* pchBuffer, LONG nLength);
    BOOL Get(DWORD dwId, LONG* pnValue, char* pchBuffer, LONG nLength);
    LONG GetIntegerValue(DWORD dwId);
    const char* GetStringValue(DWORD dwId);
    BOOL SetInteger(DWORD dwId, LONG nValue);
    BOOL SetString(DWORD dwId, const char* pchValue);
    BOOL Set(DWORD dwId, LONG nValue, const char* pchValue);
    Status Read(DWORD dwId);
    Status Write(DWORD dwId);
    Status Delete(DWORD dwId);
    // On failure *ppchFailedName (when given) names the setting whose read failed.
    Status ReadInitialInfo(const char** ppchFailedName);
    void LogInitialInfo();
};
