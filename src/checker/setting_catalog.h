// The library's definition tables as the suite checker and the settings
// listing see them: one entry per setting or runtime attribute, with the words
// that describe its type, rule, default and storage.
#pragma once

#include "settings/setting_tables.h"

#include <string>
#include <vector>

class Validator;

// Which of the checker's four files a setting is kept in.
enum class SuiteFile {
    kNone,
    kGeneral1,
    kGeneral2,
    kProducts,
    kPlugIns,
    kRegistry,
};

struct CatalogEntry {
    DWORD dwId;
    bool bAttribute;
    // None for an attribute named only by its identifier.
    const char* pchName;
    LONG nType;
    DWORD dwValidatorKind;
    // None for an attribute.
    const SettingDefinition* pRow;
    SuiteFile nFile;
    // The INI section or registry key; none for a product's own sections,
    // which each product names, and for what is kept nowhere.
    const char* pchSection;
};

// Every row of the group's two tables, settings first, in table order.
std::vector<CatalogEntry> CatalogOf(DWORD dwGroup);

// The identifier's constant in kavori.h.
std::string ConstantName(const CatalogEntry& entry);
const char* TypeWords(LONG nType);
// "[0, 1]", "non-empty" or "none", from the validator itself.
std::string RuleWords(DWORD dwValidatorKind);
// "none", a number, a quoted text, or "from Name" for a default source.
std::string DefaultWords(const CatalogEntry& entry);
const char* FileWords(SuiteFile nFile);
std::string SectionWords(const CatalogEntry& entry);

// The name of the setting with the identifier, or none.
const char* SettingName(DWORD dwId);
// A text value as shown to people: between double quotes, as it stands.
std::string Quoted(const char* pchText);
