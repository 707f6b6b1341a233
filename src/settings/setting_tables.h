// The four constant definition tables: every SettingId the library knows,
// with its type, rule, default and storage.
#pragma once

#include "platform/platform.h"

#include <array>
#include <cstddef>

class SettingStorage;

// SettingId: group in bits 16-31, kind in bits 8-15, index in bits 0-7.
constexpr DWORD kGroupGeneral = 0x10000;
constexpr DWORD kGroupProduct = 0x20000;

constexpr DWORD kKindAttribute = 0x01;
constexpr DWORD kKindIniSetting = 0x02;
constexpr DWORD kKindRegistrySetting = 0x04;

// Lookup masks over the kind bits (still in place at bits 8-15): values in
// memory and default sources are reached under any kind; storage operations
// only reach settings kept in an INI file or the registry.
constexpr DWORD kAnyKindMask = 0xFF00;
constexpr DWORD kStoredKindMask = 0x0600;

// Terminator identifier of every table, and "no default source".
constexpr DWORD kTableEnd = 0xFFFFFFFF;
constexpr DWORD kNoDefaultSource = 0xFFFFFFFF;

// Places per repository table; every index part of the tables is below it.
constexpr DWORD kMaxTableEntries = 128;

constexpr DWORD SettingGroup(DWORD dwId) {
    return dwId >> 16;
}
constexpr DWORD SettingKind(DWORD dwId) {
    return (dwId >> 8) & 0xFF;
}
constexpr DWORD SettingIndex(DWORD dwId) {
    return dwId & 0xFF;
}
static_assert(SettingGroup(0x2022C) == kGroupProduct >> 16 && SettingKind(0x2022C) == kKindIniSetting &&
                  SettingIndex(0x2022C) == 0x2C && SettingKind(0x1040E) == kKindRegistrySetting &&
                  SettingKind(0x10100) == kKindAttribute && SettingIndex(0x10100) == 0 &&
                  SettingGroup(kTableEnd) == 0xFFFF,
              "an identifier comes apart into its group, kind and index");
static_assert(kStoredKindMask == (kKindIniSetting | kKindRegistrySetting) << 8 && kAnyKindMask == 0xFFu << 8,
              "the masks are the kind bits where they stand in an identifier");

// Where a general setting is kept: its place in the general storage map.
enum GeneralStorage : DWORD {
    kNoGeneralStorage,
    kIniGeneral,             // first general INI file, "General"
    kIniCommon,              // second general INI file, "Harbell common"
    kIniVersionInformation,  // first general INI file, "Version information"
    kIniSilentSetup,         // second general INI file, "Silent Setup"
    kRegHBSetup,             // the registry keys under HKEY_LOCAL_MACHINE
    kRegSuite,
    kRegSetup,
    kGeneralStorageCount,
};

// Where a product setting is kept: its place in the product's storage map.
enum ProductStorage : DWORD {
    kNoProductStorage,
    kIniProductSection,  // the product's own section of the product information file
    kIniPlugInSection,   // the section of the second product file named by PlugInDLL
    kProductStorageCount,
};

// A storage map sized by its owner's storage enum, place 0 (no storage) empty.
// The storages come in the enum's order; one too many or too few fails to compile.
template <size_t nCount, typename... Storages>
std::array<SettingStorage*, nCount> MakeStorageMap(Storages*... apStorages) {
    static_assert(sizeof...(Storages) + 1 == nCount, "one storage for every place after the first");
    return {{nullptr, apStorages...}};
}

struct AttributeDefinition {
    DWORD dwId;
    LONG nType;
    DWORD dwValidatorKind;
    // The name of its identifier in kavori.h, for the attributes the library
    // itself uses; none for those named only by their identifier.
    const char* pchName;
};

struct SettingDefinition {
    DWORD dwId;
    // The INI key or registry value name, also shown in traces and messages.
    const char* pchName;
    LONG nType;
    DWORD dwValidatorKind;
    BOOL bHasDefault;
    // The identifier of an earlier entry of the same type whose current value
    // is the default, or kNoDefaultSource.
    DWORD dwDefaultSource;
    LONG nIntegerDefault;
    // None when the row has no fixed text default; "" is a real default.
    const char* pchStringDefault;
    // A GeneralStorage or ProductStorage, by the table's group.
    DWORD dwStorageIndex;
    // Read by ReadInitialInfo and traced by LogInitialInfo.
    BOOL bInitialRead;
};

// Each table ends with a row whose identifier is kTableEnd.
extern const AttributeDefinition kGeneralAttributeTable[];
extern const AttributeDefinition kProductAttributeTable[];
extern const SettingDefinition kGeneralSettingTable[];
extern const SettingDefinition kProductSettingTable[];

// The row of a table that the identifier names exactly; none for no row.
template <typename Row>
constexpr const Row* FindTableRow(const Row* pTable, DWORD dwId) {
    for (const Row* pRow = pTable; pRow->dwId != kTableEnd; ++pRow) {
        if (pRow->dwId == dwId) {
            return pRow;
        }
    }
    return nullptr;
}
