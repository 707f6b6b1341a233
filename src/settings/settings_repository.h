// The settings and runtime attributes of one group, reached by SettingId.
#pragma once

#include "settings/ini_file_setting.h"
#include "settings/setting_tables.h"
#include "settings/settings_memory.h"
#include "settings/status.h"
#include "settings/value_holder.h"

#include <array>
#include <memory>

class SettingStorage;

namespace SettingsCodePage {

// The test of a double-byte character's first byte in the system code page,
// by which GetString keeps characters whole.
using LeadByteTest = BOOL(WINAPI*)(BYTE);

// Test use only: a fake code page's test in place of the system's until it is
// set to none again. The library itself never sets it.
void SetLeadByteTest(LeadByteTest pfnIsLeadByte);

}  // namespace SettingsCodePage

class SettingsRepository : public SettingsHeapObject {
public:
    // dwGroup is the group bit (kGroupGeneral or kGroupProduct). The storage map
    // is indexed by the storage column of the setting table (entry 0 unused) and
    // must reach every index the table uses; it is read only here, and the
    // storages must outlive the repository. Never throws: an entry that cannot
    // be made leaves its place empty, and its identifier is then unknown.
    SettingsRepository(DWORD dwGroupIn, const AttributeDefinition* pAttributeTableIn,
                       const SettingDefinition* pSettingTableIn, SettingStorage* const* apStorageMap);
    SettingsRepository(const SettingsRepository&) = delete;
    SettingsRepository& operator=(const SettingsRepository&) = delete;
    ~SettingsRepository();

    // The entry's holder when the identifier is of this group and its kind
    // shares a bit with the mask (kAnyKindMask or kStoredKindMask); else none.
    ValueHolder* Find(DWORD dwId, DWORD dwKindMask);

    // Only the argument that matches the entry's type is used. Texts given out
    // stay valid until the value is next replaced.
    BOOL GetInteger(DWORD dwId, LONG* pnValue);
    // Without a buffer only tests that a value is there; otherwise copies at
    // most nLength - 1 bytes and terminates.
    BOOL GetString(DWORD dwId, char* pchBuffer, LONG nLength);
    BOOL Get(DWORD dwId, LONG* pnValue, char* pchBuffer, LONG nLength);
    LONG GetIntegerValue(DWORD dwId);
    const char* GetStringValue(DWORD dwId);
    // Setting never validates: only a read from storage does.
    BOOL SetInteger(DWORD dwId, LONG nValue);
    BOOL SetString(DWORD dwId, const char* pchValue);
    BOOL Set(DWORD dwId, LONG nValue, const char* pchValue);

    // kStatusRefused for anything that is not a stored setting of this group;
    // otherwise the setting's own status.
    // Inline: a suite's products read thousands.
    Status Read(DWORD dwId) {
        IniFileSetting* pSetting = FindSetting(dwId, kStoredKindMask);
        if (pSetting == nullptr) {
            return kStatusRefused;
        }
        // Most rows have no default from another entry: asked here, before the call.
        DWORD dwIndex = SettingIndex(dwId);
        const SettingDefinition* pRow = apSettingRows[dwIndex];
        if (pRow != nullptr && pRow->dwDefaultSource != kNoDefaultSource) {
            RefreshDefault(pRow, dwIndex);
        }
        return pSetting->Read();
    }
    Status Write(DWORD dwId);
    Status Delete(DWORD dwId);
    // Reads the settings marked for it in table order and stops at the first
    // failure; then *ppchFailedName (when given) names that setting.
    Status ReadInitialInfo(const char** ppchFailedName);
    void LogInitialInfo();
    // Whether the identifier reaches a setting whose value never goes to the
    // trace, under whatever kind bits it is given.
    BOOL IsSecret(DWORD dwId);

private:
    IniFileSetting* FindSetting(DWORD dwId, DWORD dwKindMask) {
        if ((dwId & dwGroup) == 0 || (dwId & dwKindMask) == 0 || SettingKind(dwId) == kKindAttribute) {
            return nullptr;
        }
        DWORD dwIndex = SettingIndex(dwId);
        return dwIndex < nSettings ? apSettings[dwIndex] : nullptr;
    }
    // For a row whose default is another entry's current value.
    void RefreshDefault(const SettingDefinition* pRow, DWORD dwIndex);
    void AddAttribute(const AttributeDefinition& row);
    void AddSetting(const SettingDefinition& row, SettingStorage* const* apStorageMap);

    DWORD dwGroup;
    const AttributeDefinition* pAttributeTable;
    const SettingDefinition* pSettingTable;
    // The holders of the attributes and the settings each live in one block
    // of their own, in table order, made at construction: a suite makes many
    // repositories, each of dozens of entries. The places point into them.
    SettingsBuffer pAttributeBlock;
    SettingsBuffer pSettingBlock;
    size_t nAttributesMade = 0;
    size_t nSettingsMade = 0;
    // Empty where no entry was made.
    std::array<ValueHolder*, kMaxTableEntries> apAttributes{};
    std::array<IniFileSetting*, kMaxTableEntries> apSettings{};
    // The row each setting was made from, for its default source.
    std::array<const SettingDefinition*, kMaxTableEntries> apSettingRows{};
    DWORD nAttributes = 0;
    DWORD nSettings = 0;
};
