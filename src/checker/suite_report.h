// What the suite checker found: the library's answers, the products, the
// values of the initial read, and the problems, with their text and JSON forms.
#pragma once

#include "platform/platform.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

enum class Severity { kWarning, kError };

struct Finding {
    Severity nSeverity;
    // Each part may be empty: an initialisation's failure names no place.
    std::string file;
    // Counted from 1; 0 where the finding names no line.
    int nLine;
    std::string section;
    std::string key;
    std::string text;
};

struct InitAnswer {
    const char* pchFunction;
    LONG nResult;
    std::string message;
    bool bHasCount;
    DWORD dwCount;
};

struct SettingValue {
    std::string name;
    bool bInteger;
    bool bHasValue;
    bool bSecret;
    LONG nValue;
    std::string text;
    // Set when the value came from the file, else the default gave it.
    bool bFromFile;
    std::string file;
    std::string section;
    // The setting whose value is the default, when the default has a source.
    std::string defaultSource;
};

struct ProductRow {
    DWORD dwPosition;
    std::string name;
    // Beyond the list's last place: the library reads the entry and drops it.
    bool bIgnored;
    // What the library holds for it; false when its initialisation failed.
    bool bRead;
    std::string shortName;
    std::string displayName;
    std::string version;
    std::string plugIn;
    std::vector<SettingValue> settings;
};

struct SuiteReport {
    // General 1, general 2, product information, second product file, as given.
    std::array<std::string, 4> files;
    InitAnswer general{"KAVORI_InitializeGeneralInfo", 0, {}, false, 0};
    InitAnswer products{"KAVORI_InitializeProductInfo", 0, {}, true, 0};
    std::vector<ProductRow> productRows;
    std::vector<SettingValue> generalSettings;
    std::vector<Finding> findings;

    void Warn(const std::string& file, const std::string& section, const std::string& key, const std::string& text);
    void Fail(const std::string& file, const std::string& section, const std::string& key, const std::string& text);
    void WarnAtLine(const std::string& file, int nLine, const std::string& section, const std::string& key,
                    const std::string& text);
    // 0 clean, 1 warnings only, 2 errors.
    int ExitCode() const;
};

// The one line of a finding, as the text report shows it, in the bytes the
// files gave.
std::string FindingLine(const Finding& finding);
// Both reports show the files' texts as the characters the ANSI code page
// gives them: the text report in UTF-8, the JSON report escaped.
// The text report puts the findings first; with bFindingsOnly, it is only they
// and the count.
void WriteText(const SuiteReport& report, bool bFindingsOnly, FILE* pOut);
void WriteJson(const SuiteReport& report, FILE* pOut);
