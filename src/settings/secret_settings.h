// Settings whose values never reach the trace: the trace shows a fixed mask.
#pragma once

#include "platform/platform.h"
#include "settings/setting_tables.h"

constexpr DWORD kUninstallPasswordId = 0x10221;
constexpr char kSecretMask[] = "********";

// True for every identifier the general repository resolves to the password:
// the kind bits only say where a setting is kept, so 0x10421 names it too.
inline bool IsSecretSetting(DWORD dwId) {
    return (dwId & kGroupGeneral) != 0 && (dwId & kAnyKindMask) != 0 && SettingKind(dwId) != kKindAttribute &&
           SettingIndex(dwId) == SettingIndex(kUninstallPasswordId);
}
