/*
 * Turns the library's setting and attribute tables into catalog entries, and puts what they say
 * into words for the reports and the listing. CatalogOf walks a group's two tables and resolves a
 * setting's storage index to a file and, for general settings, to a section or registry key. The
 * word functions work from such an entry, or from a validator kind, a type or a file. Entries
 * point into the tables instead of copying rows, so the tables have to outlive them. A default
 * source is stored as an identifier and goes back through SettingName to be shown by name.
 */
#include "checker/setting_catalog.h"

#include "settings/general_storages.h"
#include "settings/validators.h"
#include "settings/value.h"

#include <cstdio>

namespace {

SuiteFile GeneralFile(DWORD dwStorage) {
    switch (GetGeneralStoragePlace(dwStorage).nPlace) {
        case GeneralPlace::kFirstIniFile:
            return SuiteFile::kGeneral1;
        case GeneralPlace::kSecondIniFile:
            return SuiteFile::kGeneral2;
        case GeneralPlace::kRegistry:
            return SuiteFile::kRegistry;
        case GeneralPlace::kNone:
            break;
    }
    return SuiteFile::kNone;
}

SuiteFile ProductFile(DWORD dwStorage) {
    switch (dwStorage) {
        case kIniProductSection:
            return SuiteFile::kProducts;
        case kIniPlugInSection:
            return SuiteFile::kPlugIns;
        default:
            return SuiteFile::kNone;
    }
}

// The group part of the identifier picks the table: the general group goes to the general table
// and whatever else to the product one. SettingName is ready for a null answer.
const SettingDefinition* FindRow(DWORD dwId) {
    return FindTableRow(SettingGroup(dwId) == SettingGroup(kGroupGeneral) ? kGeneralSettingTable : kProductSettingTable,
                        dwId);
}

}  // namespace

std::vector<CatalogEntry> CatalogOf(DWORD dwGroup) {
    const bool bGeneral = dwGroup == kGroupGeneral;
    std::vector<CatalogEntry> entries;
    // The table carries no count here: the walk stops at the row whose identifier is kTableEnd, so
    // that row has to stay last.
    for (const SettingDefinition* pRow = bGeneral ? kGeneralSettingTable : kProductSettingTable;
         pRow->dwId != kTableEnd; ++pRow) {
        CatalogEntry entry{pRow->dwId,       false,  pRow->pchName, pRow->nType, pRow->dwValidatorKind, pRow,
                           SuiteFile::kNone, nullptr};
        if (bGeneral) {
            entry.nFile = GeneralFile(pRow->dwStorageIndex);
            entry.pchSection = GetGeneralStoragePlace(pRow->dwStorageIndex).pchName;
        } else {
            entry.nFile = ProductFile(pRow->dwStorageIndex);
        }
        entries.push_back(entry);
    }
    for (const AttributeDefinition* pRow = bGeneral ? kGeneralAttributeTable : kProductAttributeTable;
         pRow->dwId != kTableEnd; ++pRow) {
        entries.push_back(
            {pRow->dwId, true, pRow->pchName, pRow->nType, pRow->dwValidatorKind, nullptr, SuiteFile::kNone, nullptr});
    }
    return entries;
}

std::string ConstantName(const CatalogEntry& entry) {
    std::string name = SettingGroup(entry.dwId) == SettingGroup(kGroupGeneral) ? "KAVORI_GENERAL_" : "KAVORI_PRODUCT_";
    if (entry.bAttribute) {
        name += "ATTR_";
    }
    if (entry.pchName != nullptr) {
        return name + entry.pchName;
    }
    // Eight hexadecimal digits are the most a 32-bit identifier needs, so 16 bytes suffice. An
    // unnamed entry 0x201FF would end in 201FF.
    char szDigits[16];
    std::snprintf(szDigits, sizeof(szDigits), "%lX", static_cast<unsigned long>(entry.dwId));
    return name + szDigits;
}

const char* TypeWords(LONG nType) {
    return nType == kTypeInteger ? "integer" : "text";
}

std::string RuleWords(DWORD dwValidatorKind) {
    const Validator* pValidator = GetValidator(dwValidatorKind);
    if (pValidator == nullptr) {
        return "none";
    }
    if (pValidator == &g_validatorNonEmpty) {
        return "non-empty";
    }
    // What is neither null nor the shared non-empty validator is taken for a range, and
    // static_cast does not check that. A new kind of validator needs a branch of its own above
    // this line.
    const auto* pRange = static_cast<const RangeValidator*>(pValidator);
    // The longest range, two numbers of ten digits with brackets, comma and blank, takes 24
    // characters and the terminator.
    char szWords[48];
    std::snprintf(szWords, sizeof(szWords), "[%lu, %lu]", static_cast<unsigned long>(pRange->GetMinimum()),
                  static_cast<unsigned long>(pRange->GetMaximum()));
    return szWords;
}

std::string DefaultWords(const CatalogEntry& entry) {
    const SettingDefinition* pRow = entry.pRow;
    if (pRow == nullptr || !pRow->bHasDefault) {
        return "none";
    }
    // The source is looked at before the fixed defaults: a row that names one is shown as "from
    // X", and its fixed default is not consulted.
    if (pRow->dwDefaultSource != kNoDefaultSource) {
        const char* pchSource = SettingName(pRow->dwDefaultSource);
        return std::string("from ") + (pchSource != nullptr ? pchSource : "?");
    }
    if (pRow->nType == kTypeInteger) {
        return std::to_string(pRow->nIntegerDefault);
    }
    return Quoted(pRow->pchStringDefault);
}

const char* FileWords(SuiteFile nFile) {
    switch (nFile) {
        case SuiteFile::kGeneral1:
            return "first general file";
        case SuiteFile::kGeneral2:
            return "second general file";
        case SuiteFile::kProducts:
            return "product information file";
        case SuiteFile::kPlugIns:
            return "second product file";
        case SuiteFile::kRegistry:
            return "registry, HKEY_LOCAL_MACHINE";
        case SuiteFile::kNone:
            break;
    }
    return "none";
}

std::string SectionWords(const CatalogEntry& entry) {
    // A literal section wins, which covers general settings with a named place. Product settings
    // come here without one, so the file decides the words.
    if (entry.pchSection != nullptr) {
        return entry.pchSection;
    }
    switch (entry.nFile) {
        case SuiteFile::kProducts:
            return "the product's own (its ProductName)";
        case SuiteFile::kPlugIns:
            return "named by its PlugInDLL";
        case SuiteFile::kNone:
            return entry.bAttribute ? "-" : "none: its entry in Suite Products names it";
        default:
            return "-";
    }
}

const char* SettingName(DWORD dwId) {
    const SettingDefinition* pRow = FindRow(dwId);
    return pRow != nullptr ? pRow->pchName : nullptr;
}

// A null pointer gives the same pair of quotes as an empty text.
std::string Quoted(const char* pchText) {
    return std::string("\"") + (pchText != nullptr ? pchText : "") + "\"";
}
