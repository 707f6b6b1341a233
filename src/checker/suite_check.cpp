/*
 * Checks a suite by letting the library initialise from its files and then reading the same files
 * key by key. The library's answers and effective values go into the report first, together with
 * the rows of the product list. The later checks walk the sections that the general storages and
 * those rows name, and add warnings and failures. On the way they record each section that is
 * read, so that the last check can point out the sections nobody reads. Reads use the full paths,
 * while messages use the names as they were given.
 */
#include "checker/suite_check.h"

#include "checker/ini_reader.h"
#include "checker/setting_catalog.h"
#include "kavori.h"
#include "products/product_entries.h"
#include "products/products_list.h"
#include "settings/general_storages.h"
#include "settings/secret_settings.h"
#include "settings/setting_storage.h"
#include "settings/validators.h"
#include "settings/value.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

using ini_reader::SameName;

namespace {

// The buffer size of the library's own INI storage, so that the long-value warning speaks of the
// length at which the library cuts.
constexpr DWORD kTextSize = IniSectionStorage::kTextSize;

// kMissing stands for every read that does not succeed, and kRejected for a value that was read
// but breaks its rule.
enum class Verdict { kMissing, kAccepted, kRejected };

// pValue is null exactly when the verdict is kMissing. A rejected value is kept, so that the
// message can quote it.
struct StoredValue {
    Verdict nVerdict = Verdict::kMissing;
    std::unique_ptr<Value> pValue;
};

// The read the setting itself makes: the library's storage, then the row's rule.
StoredValue ReadStored(const std::string& path, const std::string& section, const SettingDefinition& row) {
    IniSectionStorage storage;
    storage.Bind(path.c_str(), section.c_str());
    StringValue name(row.pchName);
    StoredValue stored;
    // The value object must have the type of the row, since ValueWords later casts by that type.
    if (row.nType == kTypeInteger) {
        stored.pValue = std::make_unique<IntegerValue>();
    } else {
        stored.pValue = std::make_unique<StringValue>();
    }
    if (storage.Read(&name, stored.pValue.get()) != kStatusOk) {
        // Dropping the object keeps a half-made value from passing for one that was read.
        stored.pValue.reset();
        return stored;
    }
    const Validator* pValidator = GetValidator(row.dwValidatorKind);
    // A row without a validator accepts whatever was read.
    stored.nVerdict =
        pValidator == nullptr || pValidator->Check(stored.pValue.get()) ? Verdict::kAccepted : Verdict::kRejected;
    return stored;
}

std::string ValueWords(const Value& value) {
    if (value.GetType() == kTypeInteger) {
        return std::to_string(static_cast<const IntegerValue&>(value).GetInteger());
    }
    return Quoted(static_cast<const StringValue&>(value).GetText());
}

// Case-insensitive edit distance, for the nearest name.
size_t Distance(const std::string& first, const std::string& second) {
    // Two rows of the edit table are enough. While row i is computed, previous[j] is the cost of
    // turning the first i - 1 letters of one name into the first j letters of the other.
    std::vector<size_t> previous(second.size() + 1);
    std::vector<size_t> current(second.size() + 1);
    for (size_t j = 0; j <= second.size(); ++j) {
        // From an empty prefix, j letters cost j insertions.
        previous[j] = j;
    }
    for (size_t i = 1; i <= first.size(); ++i) {
        current[0] = i;
        for (size_t j = 1; j <= second.size(); ++j) {
            const bool bSame = std::tolower(static_cast<unsigned char>(first[i - 1])) ==
                               std::tolower(static_cast<unsigned char>(second[j - 1]));
            // The three ways are dropping a letter, adding one, or going on from the diagonal,
            // which is free when the letters match. "Nmae" and "Name" are 2 apart, as a swap of
            // two letters counts as two changes.
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (bSame ? 0 : 1)});
        }
        std::swap(previous, current);
    }
    // The swap leaves the finished row in previous. When first is empty the loop does not run, and
    // the starting row already holds the answer.
    return previous[second.size()];
}

// ", did you mean X?" for the candidate nearest to the name (the earlier one
// wins a tie), or nothing when even that one is too far to be a slip: more
// than a third of the name's letters, and more than two, would have to change.
std::string DidYouMean(const std::string& name, const std::vector<std::string>& candidates, const char* pchOpen = "",
                       const char* pchClose = "") {
    std::string best;
    size_t nBest = 0;
    for (const std::string& candidate : candidates) {
        size_t nDistance = Distance(name, candidate);
        // An empty best means that no candidate has been taken yet. The strict comparison keeps
        // the earlier candidate on a tie.
        if (best.empty() || nDistance < nBest) {
            best = candidate;
            nBest = nDistance;
        }
    }
    // A name of 5 letters may differ by 2, one of 12 letters by 4.
    if (best.empty() || nBest > std::max<size_t>(2, name.size() / 3)) {
        return "";
    }
    return std::string(", did you mean ") + pchOpen + best + pchClose + "?";
}

// Carries one check from start to end. It keeps references to the report and to both name arrays,
// so these must outlive it. The list end and the recorded sections build up during Run, so an
// object serves for one run.
class SuiteChecker {
public:
    SuiteChecker(SuiteReport& reportIn, const std::array<std::string, 4>& shownIn,
                 const std::array<std::string, 4>& pathsIn)
        : report(reportIn),
          shown(shownIn),
          paths(pathsIn),
          general(CatalogOf(kGroupGeneral)),
          product(CatalogOf(kGroupProduct)) {}

    void Run();

private:
    // Relies on the order of SuiteFile: kGeneral1 is 1 and gives index 0, kPlugIns is 4 and gives
    // 3. kNone and kRegistry have no index and must not be passed. Reordering the enum would mix
    // up the names, the paths and the recorded sections.
    static size_t FileIndex(SuiteFile nFile) { return static_cast<size_t>(nFile) - 1; }
    const std::string& PathOf(SuiteFile nFile) const { return paths[FileIndex(nFile)]; }
    const std::string& ShownOf(SuiteFile nFile) const { return shown[FileIndex(nFile)]; }

    void Initialise();
    void ReadGeneralValues();
    void ReadProductEntries();
    SettingValue ValueOf(const CatalogEntry& entry, bool bGeneral, DWORD dwPosition, SuiteFile nFile,
                         const std::string& section);
    std::string SectionFor(const CatalogEntry& entry, const ProductRow& row) const;
    std::string PlaceWords(const CatalogEntry& entry) const;

    void CheckGeneralFile(SuiteFile nFile);
    void CheckSection(SuiteFile nFile, const std::string& section, const std::vector<CatalogEntry>& entries);
    void CheckKeyValue(SuiteFile nFile, const std::string& section, const CatalogEntry& entry);
    void CheckRequired(SuiteFile nFile, const std::string& section, const CatalogEntry& entry);
    void CheckProductList();
    void CheckProducts();
    void CheckUnreadSections();

    SuiteReport& report;
    const std::array<std::string, 4>& shown;
    const std::array<std::string, 4>& paths;
    // CheckSection tells the general catalog from the product one by the address of this member,
    // so it has to be handed the member itself and not a copy.
    std::vector<CatalogEntry> general;
    std::vector<CatalogEntry> product;
    // The entry that ends the product list, counted from 1.
    int nEndOfList = 1;
    // The sections the library reads from each of the four files.
    std::array<std::vector<std::string>, 4> sectionsRead;
};

// The order matters. The values are asked from the library after it is initialised, the product
// checks need the rows and the list end from ReadProductEntries, and CheckUnreadSections needs the
// sections that CheckGeneralFile and CheckProducts record.
void SuiteChecker::Run() {
    Initialise();
    ReadGeneralValues();
    ReadProductEntries();
    CheckGeneralFile(SuiteFile::kGeneral1);
    CheckGeneralFile(SuiteFile::kGeneral2);
    CheckProductList();
    CheckProducts();
    CheckUnreadSections();
}

void SuiteChecker::Initialise() {
    char szMessage[1024];
    report.general.nResult = KAVORI_InitializeGeneralInfo(paths[0].c_str(), paths[1].c_str());
    KAVORI_GetLastErrorMessage(szMessage, sizeof(szMessage));
    report.general.message = szMessage;
    uint32_t dwCount = 0;
    // Runs even when the general part has failed, so that one report shows the answers of both
    // calls.
    report.products.nResult = KAVORI_InitializeProductInfo(paths[2].c_str(), paths[3].c_str(), &dwCount);
    KAVORI_GetLastErrorMessage(szMessage, sizeof(szMessage));
    report.products.message = szMessage;
    // With a count of 0 after a failure, no row passes for one the library holds.
    report.products.dwCount = report.products.nResult == KAVORI_OK ? dwCount : 0;
    for (const InitAnswer* pAnswer : {&report.general, &report.products}) {
        if (pAnswer->nResult != KAVORI_OK) {
            std::string message = pAnswer->message;
            // Only the copy for the failure line loses its line ends. The message kept in the
            // answer stays as the library gave it.
            while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
                message.pop_back();
            }
            report.Fail("", "", pAnswer->pchFunction, "answers " + std::to_string(pAnswer->nResult) + ": " + message);
        }
    }
}

// Reads the setting twice: from the library for the value in effect, and from the file to see
// whether the file supplies it. The entry must have a definition row, and nFile must be one of the
// four files.
SettingValue SuiteChecker::ValueOf(const CatalogEntry& entry, bool bGeneral, DWORD dwPosition, SuiteFile nFile,
                                   const std::string& section) {
    SettingValue value{};
    value.name = entry.pchName;
    value.bInteger = entry.nType == kTypeInteger;
    value.bSecret = IsSecretSetting(entry.dwId);
    value.file = ShownOf(nFile);
    value.section = section;
    int32_t nValue = 0;
    // Zeroed, so that the text is an empty string if the call writes none, as may be for an
    // integer.
    char szText[kTextSize] = {};
    int32_t nResult = bGeneral ? KAVORI_GetGeneralSetting(entry.dwId, &nValue, szText, sizeof(szText))
                               : KAVORI_GetProductSetting(dwPosition, entry.dwId, &nValue, szText, sizeof(szText));
    value.bHasValue = nResult == KAVORI_OK;
    value.nValue = nValue;
    value.text = szText;
    // False when the key is missing or its value breaks the rule, even if the library answers with
    // a value.
    value.bFromFile = ReadStored(PathOf(nFile), section, *entry.pRow).nVerdict == Verdict::kAccepted;
    if (entry.pRow->dwDefaultSource != kNoDefaultSource) {
        const char* pchSource = SettingName(entry.pRow->dwDefaultSource);
        value.defaultSource = pchSource != nullptr ? pchSource : "";
    }
    return value;
}

void SuiteChecker::ReadGeneralValues() {
    // After a failed initialisation there are no values to show, and the list stays empty.
    if (report.general.nResult != KAVORI_OK) {
        return;
    }
    for (const CatalogEntry& entry : general) {
        // Registry settings are left out: ValueOf needs a path and a shown name, and the registry
        // has neither among the four files.
        if (entry.pRow != nullptr && entry.pRow->bInitialRead &&
            (entry.nFile == SuiteFile::kGeneral1 || entry.nFile == SuiteFile::kGeneral2)) {
            report.generalSettings.push_back(ValueOf(entry, true, 0, entry.nFile, entry.pchSection));
        }
    }
}

std::string SuiteChecker::SectionFor(const CatalogEntry& entry, const ProductRow& row) const {
    return entry.nFile == SuiteFile::kProducts ? row.name : row.plugIn;
}

// Works in two passes: the first reads the list itself until an entry cannot be read, the second
// fills in what is known of each product.
void SuiteChecker::ReadProductEntries() {
    std::vector<char> value(kEntryValueSize);
    for (int n = 1; ReadProductEntry(paths[2].c_str(), n, value.data(), kEntryValueSize); ++n) {
        // Always one past the last entry read: after three entries it is 4, and with an empty list
        // it keeps its first value, 1.
        nEndOfList = n + 1;
        ProductRow row{};
        // Entries count from 1, the library's positions from 0.
        row.dwPosition = static_cast<DWORD>(n - 1);
        row.name = value.data();
        // Entries beyond the limit still get a row, since CheckProductList warns about them and
        // CheckProducts looks at their sections.
        row.bIgnored = n > static_cast<int>(kMaxProducts);
        report.productRows.push_back(row);
    }
    const CatalogEntry* pPlugIn = nullptr;
    for (const CatalogEntry& entry : product) {
        if (entry.dwId == KAVORI_PRODUCT_PlugInDLL) {
            pPlugIn = &entry;
        }
    }
    for (ProductRow& row : report.productRows) {
        // A row past the library's count, or any row after a failed initialisation, has no values
        // to ask for.
        row.bRead = report.products.nResult == KAVORI_OK && row.dwPosition < report.products.dwCount;
        if (!row.bRead) {
            // The library holds nothing: the plug-in section is the one its
            // own read of PlugInDLL would find.
            StoredValue stored = ReadStored(paths[2], row.name, *pPlugIn->pRow);
            // Even a rejected value is taken as the section name. Without it CheckProducts would
            // pass over the plug-in section, and CheckUnreadSections would then call it unnamed.
            if (stored.pValue != nullptr) {
                const char* pchText = static_cast<StringValue&>(*stored.pValue).GetText();
                row.plugIn = pchText != nullptr ? pchText : "";
            }
            continue;
        }
        const struct {
            DWORD dwId;
            std::string* pText;
        } shownColumns[] = {
            {KAVORI_PRODUCT_ShortName, &row.shortName},
            {KAVORI_PRODUCT_DisplayName, &row.displayName},
            {KAVORI_PRODUCT_ProductVersion, &row.version},
            {KAVORI_PRODUCT_PlugInDLL, &row.plugIn},
        };
        // These texts must be in place before the settings are read below, because SectionFor
        // takes the plug-in section from row.plugIn.
        for (const auto& column : shownColumns) {
            char szText[kTextSize] = {};
            KAVORI_GetProductSetting(row.dwPosition, column.dwId, nullptr, szText, sizeof(szText));
            *column.pText = szText;
        }
        for (const CatalogEntry& entry : product) {
            // Attributes have no definition row, and settings that are not read at the start are
            // not listed.
            if (entry.pRow != nullptr && entry.pRow->bInitialRead) {
                row.settings.push_back(ValueOf(entry, false, row.dwPosition, entry.nFile, SectionFor(entry, row)));
            }
        }
    }
}

// The words finish the sentence "is kept in ..." that CheckSection writes for a key found in the
// wrong place.
std::string SuiteChecker::PlaceWords(const CatalogEntry& entry) const {
    switch (entry.nFile) {
        case SuiteFile::kGeneral1:
        case SuiteFile::kGeneral2:
            return ShownOf(entry.nFile) + " [" + entry.pchSection + "]";
        case SuiteFile::kRegistry:
            return std::string("the registry key HKEY_LOCAL_MACHINE\\") + entry.pchSection;
        case SuiteFile::kProducts:
            return "the product's own section of " + ShownOf(SuiteFile::kProducts);
        case SuiteFile::kPlugIns:
            return "the PlugInDLL section of " + ShownOf(SuiteFile::kPlugIns);
        case SuiteFile::kNone:
            break;
    }
    // Attributes and settings without a file both arrive here with kNone, and only bAttribute
    // tells them apart.
    if (entry.bAttribute) {
        return "memory only, as a runtime attribute";
    }
    return "no file: the library sets it from the product's entry in [Suite Products]";
}

void SuiteChecker::CheckGeneralFile(SuiteFile nFile) {
    // A reference into sectionsRead, so the names gathered here are the ones CheckUnreadSections
    // later takes as read.
    std::vector<std::string>& known = sectionsRead[FileIndex(nFile)];
    for (DWORD dwStorage = 0; dwStorage < kGeneralStorageCount; ++dwStorage) {
        GeneralStoragePlace place = GetGeneralStoragePlace(dwStorage);
        if ((place.nPlace == GeneralPlace::kFirstIniFile && nFile == SuiteFile::kGeneral1) ||
            (place.nPlace == GeneralPlace::kSecondIniFile && nFile == SuiteFile::kGeneral2)) {
            known.emplace_back(place.pchName);
        }
    }
    // CheckSection does not touch sectionsRead, so the list can be walked while it runs.
    for (const std::string& section : known) {
        CheckSection(nFile, section, general);
    }
}

// Sorts each key of the section into one of three cases: a setting read from this very place, a
// name that belongs somewhere else, or a name that is not known at all. Only the first has its
// value checked.
void SuiteChecker::CheckSection(SuiteFile nFile, const std::string& section, const std::vector<CatalogEntry>& entries) {
    const bool bGeneral = &entries == &general;
    std::vector<std::string> candidates;
    for (const CatalogEntry& entry : entries) {
        // Only settings kept in one of the INI files are suggested. An attribute or a registry
        // setting would be no better a key here.
        if (entry.pRow != nullptr && entry.nFile != SuiteFile::kRegistry && entry.nFile != SuiteFile::kNone) {
            candidates.emplace_back(entry.pchName);
        }
    }
    for (const std::string& key : ini_reader::KeyNames(PathOf(nFile), section)) {
        const CatalogEntry* pHere = nullptr;
        const CatalogEntry* pElsewhere = nullptr;
        // Goes through all the entries without stopping at the first match: if a name occurs more
        // than once, an entry for this place must win over an earlier one for another place.
        for (const CatalogEntry& entry : entries) {
            if (entry.pchName == nullptr || !SameName(entry.pchName, key)) {
                continue;
            }
            // Product entries carry no section of their own. The caller has already picked the
            // section from the product's row, so the file alone decides.
            const bool bSameSection = !bGeneral || (entry.pchSection != nullptr && SameName(entry.pchSection, section));
            // An attribute with the same name falls to the other branch, and the warning then says
            // that it lives in memory only.
            if (entry.pRow != nullptr && entry.nFile == nFile && bSameSection) {
                pHere = &entry;
            } else if (pElsewhere == nullptr) {
                pElsewhere = &entry;
            }
        }
        if (pHere != nullptr) {
            CheckKeyValue(nFile, section, *pHere);
        } else if (pElsewhere != nullptr) {
            report.Warn(ShownOf(nFile), section, key,
                        "is not read from here: " + std::string(pElsewhere->pchName) + " is kept in " +
                            PlaceWords(*pElsewhere));
        } else {
            report.Warn(ShownOf(nFile), section, key, "names no setting" + DidYouMean(key, candidates));
        }
    }
}

// Says nothing about a value that reads as missing, which is left to CheckRequired. A rejected
// value is a failure only if the initialisation would stop on it. In the other cases it is a
// warning that tells what happens instead.
void SuiteChecker::CheckKeyValue(SuiteFile nFile, const std::string& section, const CatalogEntry& entry) {
    const SettingDefinition& row = *entry.pRow;
    const std::string& path = PathOf(nFile);
    StoredValue stored = ReadStored(path, section, row);
    if (stored.nVerdict == Verdict::kRejected) {
        std::string text =
            "the value " + ValueWords(*stored.pValue) + " breaks the rule " + RuleWords(row.dwValidatorKind) + ", ";
        if (!row.bHasDefault && row.bInitialRead) {
            report.Fail(ShownOf(nFile), section, row.pchName,
                        text + "and without a default the initialisation fails on it");
        } else if (!row.bHasDefault) {
            report.Warn(ShownOf(nFile), section, row.pchName, text + "and without a default every read of it fails");
        } else if (row.dwDefaultSource != kNoDefaultSource) {
            report.Warn(ShownOf(nFile), section, row.pchName,
                        text + "the default (the value of " + SettingName(row.dwDefaultSource) + ") is used instead");
        } else {
            report.Warn(ShownOf(nFile), section, row.pchName,
                        text + "the default " + DefaultWords(entry) + " is used instead");
        }
    }
    if (row.nType == kTypeString) {
        // Read through the growing buffer, since the library's own read would return the text
        // already cut and hide its length.
        size_t cchWhole = ini_reader::WholeValue(path, section, row.pchName).size();
        // The buffer also holds the closing zero: kTextSize - 1 characters still fit, and one more
        // is cut.
        if (cchWhole >= kTextSize) {
            report.Warn(ShownOf(nFile), section, row.pchName,
                        "the value is " + std::to_string(cchWhole) +
                            " characters long, the library reads only the first " + std::to_string(kTextSize - 1));
        }
    }
}

void SuiteChecker::CheckRequired(SuiteFile nFile, const std::string& section, const CatalogEntry& entry) {
    // Callers pass the whole product catalog, so attributes, settings of the other file and
    // settings that can do without a value are passed over here.
    if (entry.pRow == nullptr || !entry.pRow->bInitialRead || entry.pRow->bHasDefault || entry.nFile != nFile) {
        return;
    }
    // A rejected value is not reported again, as CheckKeyValue has done so. A key that is present
    // but cannot be read counts as missing.
    if (ReadStored(PathOf(nFile), section, *entry.pRow).nVerdict == Verdict::kMissing) {
        report.Fail(ShownOf(nFile), section, entry.pchName,
                    "is missing and has no default: the products cannot be read");
    }
}

void SuiteChecker::CheckProductList() {
    const std::string& products = ShownOf(SuiteFile::kProducts);
    char szEndKey[kEntryKeySize];
    // The key at which reading stopped, quoted in the warnings about later keys.
    FormatProductEntryKey(nEndOfList, szEndKey, sizeof(szEndKey));
    for (const std::string& key : ini_reader::KeyNames(paths[2], kSuiteProductsSection)) {
        // With entries 1, 2 and 4, reading stops at 3, and 4 is reported. A key that has the end's
        // own number does not lie after the end and gets no warning.
        if (ProductEntryNumber(key.c_str()) > nEndOfList) {
            report.Warn(products, kSuiteProductsSection, key,
                        std::string("the list ends before it, at ") + szEndKey + ", so it is never read");
        }
    }
    for (size_t i = 0; i < report.productRows.size(); ++i) {
        const ProductRow& row = report.productRows[i];
        char szKey[kEntryKeySize];
        // Rows were added in list order from entry 1, so row i is entry i + 1.
        FormatProductEntryKey(static_cast<int>(i + 1), szKey, sizeof(szKey));
        // Compares with earlier rows only and stops at the first match, so a repeat gives one
        // warning: in A, B, A the third entry is said to repeat the first.
        for (size_t j = 0; j < i; ++j) {
            if (SameName(report.productRows[j].name, row.name)) {
                char szEarlier[kEntryKeySize];
                FormatProductEntryKey(static_cast<int>(j + 1), szEarlier, sizeof(szEarlier));
                report.Warn(products, kSuiteProductsSection, szKey,
                            "names " + row.name + " again, as " + szEarlier + " does: both read the section [" +
                                row.name + "]");
                break;
            }
        }
        if (row.bIgnored) {
            report.Warn(products, kSuiteProductsSection, szKey,
                        "is product " + std::to_string(i + 1) + ", and the list keeps only the first " +
                            std::to_string(kMaxProducts) + ": the library reads it and drops it");
        }
        size_t cchWhole = ini_reader::WholeValue(paths[2], kSuiteProductsSection, szKey).size();
        // One byte of the buffer goes to the closing zero, so a value of kEntryValueSize
        // characters already loses its last one.
        if (cchWhole >= kEntryValueSize) {
            report.Warn(products, kSuiteProductsSection, szKey,
                        "the value is " + std::to_string(cchWhole) +
                            " characters long, the library reads only the first " +
                            std::to_string(kEntryValueSize - 1));
        }
    }
}

void SuiteChecker::CheckProducts() {
    std::vector<std::string>& productSections = sectionsRead[FileIndex(SuiteFile::kProducts)];
    std::vector<std::string>& plugInSections = sectionsRead[FileIndex(SuiteFile::kPlugIns)];
    // The list's own section counts as read. Entered first, it is also never checked as if it were
    // a product's section.
    productSections.emplace_back(kSuiteProductsSection);
    // Records the section and answers true only if it was not there yet. Products that share a
    // section would otherwise repeat all its messages.
    auto firstTime = [](std::vector<std::string>& seen, const std::string& section) {
        for (const std::string& earlier : seen) {
            if (SameName(earlier, section)) {
                return false;
            }
        }
        seen.push_back(section);
        return true;
    };
    // Takes every row, including those the library does not hold, so the sections are checked
    // after a failed initialisation too.
    for (const ProductRow& row : report.productRows) {
        if (firstTime(productSections, row.name)) {
            CheckSection(SuiteFile::kProducts, row.name, product);
            for (const CatalogEntry& entry : product) {
                CheckRequired(SuiteFile::kProducts, row.name, entry);
            }
        }
        // The test for an empty name comes first, or an empty section would be recorded as read.
        if (!row.plugIn.empty() && firstTime(plugInSections, row.plugIn)) {
            CheckSection(SuiteFile::kPlugIns, row.plugIn, product);
            for (const CatalogEntry& entry : product) {
                CheckRequired(SuiteFile::kPlugIns, row.plugIn, entry);
            }
        }
    }
}

// A suite may give one file for several of the four: a section is unread only
// when none of them reads it, and each file is looked at once.
void SuiteChecker::CheckUnreadSections() {
    const std::array<SuiteFile, 4> aFiles = {SuiteFile::kGeneral1, SuiteFile::kGeneral2, SuiteFile::kProducts,
                                             SuiteFile::kPlugIns};
    for (size_t i = 0; i < aFiles.size(); ++i) {
        bool bLookedAt = false;
        std::vector<std::string> read;
        std::vector<std::string> generalRead;
        // Gathers what is read from this file in any of its roles, with the paths compared without
        // regard to case.
        for (size_t j = 0; j < aFiles.size(); ++j) {
            if (!SameName(paths[i], paths[j])) {
                continue;
            }
            // An earlier position with the same path has already handled the file. If the first
            // and third paths are equal, position 0 joins the sections of both, and position 2 is
            // skipped.
            bLookedAt = bLookedAt || j < i;
            read.insert(read.end(), sectionsRead[j].begin(), sectionsRead[j].end());
            // Only the general files have fixed section names that are worth suggesting for a
            // misspelt one.
            if (j < 2) {
                generalRead.insert(generalRead.end(), sectionsRead[j].begin(), sectionsRead[j].end());
            }
        }
        if (bLookedAt) {
            continue;
        }
        for (const std::string& section : ini_reader::SectionNames(paths[i])) {
            bool bRead = false;
            for (const std::string& name : read) {
                bRead = bRead || SameName(name, section);
            }
            if (bRead) {
                continue;
            }
            // A file given in several roles gets the wording of its first one.
            if (i < 2) {
                report.Warn(shown[i], section, "",
                            "no setting is kept in this section" + DidYouMean(section, generalRead, "[", "]"));
            } else {
                report.Warn(shown[i], section, "",
                            aFiles[i] == SuiteFile::kProducts ? "no product of the list names this section"
                                                              : "no product's PlugInDLL names this section");
            }
        }
    }
}

}  // namespace

// Initialises the library in this process as part of the check. The checker is a temporary that is
// gone before the report is returned, so its references do not outlast what they refer to.
SuiteReport CheckSuite(const std::array<std::string, 4>& shownNames, const std::array<std::string, 4>& fullPaths) {
    SuiteReport report;
    report.files = shownNames;
    SuiteChecker(report, shownNames, fullPaths).Run();
    return report;
}
