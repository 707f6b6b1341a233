// Prints the Markdown table of what the library has built in and an author
// cannot choose: the INI sections, the registry keys, the defaults that name
// files or folders, and the trace's files. Made from the library's own tables,
// for docs/files.md (cmake/write-builtin-doc.cmake puts it there and checks it).
#include "products/product_entries.h"
#include "settings/general_storages.h"
#include "settings/setting_tables.h"
#include "settings/value.h"
#include "trace/trace_log.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A place without a case of its own gives an empty third cell instead of stopping the run, so a
// new place needs its text added here.
const char* FileOf(GeneralPlace nPlace) {
    switch (nPlace) {
        case GeneralPlace::kFirstIniFile:
            return "general file 1 (first path of `KAVORI_InitializeGeneralInfo`)";
        case GeneralPlace::kSecondIniFile:
            return "general file 2 (second path of `KAVORI_InitializeGeneralInfo`)";
        case GeneralPlace::kRegistry:
            return "the registry, under `HKEY_LOCAL_MACHINE`";
        default:
            return "";
    }
}

// Cells are printed as given, without escaping: a `|` or a line break inside an argument would
// split the row.
void Row(const std::string& what, const std::string& name, const std::string& where) {
    std::printf("| %s | %s | %s |\n", what.c_str(), name.c_str(), where.c_str());
}

std::string Code(const std::string& text) {
    return "`" + text + "`";
}

// A setting whose fixed default names a file or a folder: its name says so.
bool NamesAFile(const SettingDefinition& row) {
    // The null test has to come before the dereference. An empty default is left out too, since it
    // names nothing.
    if (row.nType != kTypeString || row.pchStringDefault == nullptr || *row.pchStringDefault == '\0') {
        return false;
    }
    // The match is case-sensitive and may fall anywhere in the name: "LogDirectory" counts because
    // it contains "Dir", while "logdir" does not.
    return std::strstr(row.pchName, "FileName") != nullptr || std::strstr(row.pchName, "Dir") != nullptr;
}

// No length is passed, so the walk relies on the table ending with a row whose id is kTableEnd.
void DefaultRows(const SettingDefinition* pTable, const char* pchGroup) {
    for (const SettingDefinition* pRow = pTable; pRow->dwId != kTableEnd; ++pRow) {
        if (NamesAFile(*pRow)) {
            Row(std::string("default of the ") + pchGroup + " setting " + Code(pRow->pchName),
                Code(pRow->pchStringDefault),
                "taken when the key is missing, empty or `error`: give the key to choose another");
        }
    }
}

}  // namespace

// Rows appear in the order of the calls below, so moving a block changes the generated document.
int main() {
    std::printf("| what | built-in name | where |\n|---|---|---|\n");
    // Ids run from 1 to kGeneralStorageCount - 1. Registry places are passed over here and printed
    // by the second loop, after the product list.
    for (DWORD dwStorage = 1; dwStorage < kGeneralStorageCount; ++dwStorage) {
        GeneralStoragePlace place = GetGeneralStoragePlace(dwStorage);
        if (place.nPlace == GeneralPlace::kRegistry) {
            continue;
        }
        Row("section of general settings", Code("[" + std::string(place.pchName) + "]"), FileOf(place.nPlace));
    }
    // The library's own formatter builds the keys for entries 1 and 2, so the numbering shown in
    // the table follows any change to the key format.
    char szFirstKey[kEntryKeySize];
    char szSecondKey[kEntryKeySize];
    FormatProductEntryKey(1, szFirstKey, sizeof(szFirstKey));
    FormatProductEntryKey(2, szSecondKey, sizeof(szSecondKey));
    Row("the product list", Code(std::string("[") + kSuiteProductsSection + "]"),
        std::string("product information file; its keys ") + Code(szFirstKey) + ", " + Code(szSecondKey) +
            ", … name the products and their sections");
    for (DWORD dwStorage = 1; dwStorage < kGeneralStorageCount; ++dwStorage) {
        GeneralStoragePlace place = GetGeneralStoragePlace(dwStorage);
        if (place.nPlace == GeneralPlace::kRegistry) {
            Row("registry key of general settings", Code(std::string("HKEY_LOCAL_MACHINE\\") + place.pchName),
                "a 32-bit setup on 64-bit Windows reaches it under `SOFTWARE\\Wow6432Node`");
        }
    }
    DefaultRows(kGeneralSettingTable, "general");
    DefaultRows(kProductSettingTable, "product");
    std::string baseName = TraceLog::kDefaultModuleName;
    // Cuts from the last dot on: "a.b.dll" would give "a.b", then "a.b.log" and "a.b.cfg" below.
    // Without a dot, rfind returns npos and substr keeps the whole name.
    baseName = baseName.substr(0, baseName.rfind('.'));
    Row("the trace log", Code(baseName + ".log"),
        "the Windows directory, or the temporary directory where that cannot be written ([trace.md](trace.md))");
    Row("the trace configuration", Code(baseName + ".cfg"),
        "beside the setup program; its `tf` line chooses another trace file ([trace.md](trace.md))");
    return 0;
}
