// Where each general storage is: which file or registry root, and which
// section or key. GeneralInfo binds its storages from this table, and the
// suite checker reads the same places.
#pragma once

#include "settings/setting_tables.h"

enum class GeneralPlace {
    kNone,
    kFirstIniFile,   // the first path of KAVORI_InitializeGeneralInfo
    kSecondIniFile,  // the second path
    kRegistry,       // a key under HKEY_LOCAL_MACHINE
};

struct GeneralStoragePlace {
    GeneralPlace nPlace;
    // The INI section, or the registry key path; none for kNone.
    const char* pchName;
};

// The place of a GeneralStorage; kNone for an index out of range.
GeneralStoragePlace GetGeneralStoragePlace(DWORD dwStorage);
