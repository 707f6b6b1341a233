/*
 * Runs the library's own initialisation and reads on the four suite files, compares what the files
 * hold with what the library takes from them, and records the differences in a SuiteReport.
 * CheckSuite creates the report and hands it to a SuiteChecker, whose Run fixes the order:
 * sections and bytes, the library's answers, the product rows, then the checks. Earlier steps
 * leave members such as sectionsRead, sectionsExplained and missingPlugIns, from which later ones
 * tell what is already accounted for. Files go by their position, 0 to 3, and one path may stand
 * at several positions, so paths are compared before two positions count as two files.
 */
#include "checker/suite_check.h"

#include "checker/file_look.h"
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
#include <map>
#include <memory>

using ini_reader::SameName;

namespace {

// The size of the library's own text buffer: texts fetched here are cut where its reads cut them,
// after kTextSize - 1 characters.
constexpr DWORD kTextSize = IniSectionStorage::kTextSize;

// kMissing means that the storage gave no value, kRejected that it gave one which breaks the row's
// rule. The two are kept apart because CheckRequired reports the first and CheckKeyValue the
// second.
enum class Verdict { kMissing, kAccepted, kRejected };

// pValue is null exactly when the verdict is kMissing. A rejected value is kept, so that the
// finding can quote it.
struct StoredValue {
    Verdict nVerdict = Verdict::kMissing;
    std::unique_ptr<Value> pValue;
};

// The read the setting itself makes: the library's storage, then the row's rule.
StoredValue ReadStored(const std::string& path, const std::string& section, const SettingDefinition& row) {
    // The storage is bound here to the path and section given and takes nothing from the library's
    // initialised state. ReadProductEntries relies on this to read PlugInDLL for products that the
    // library does not hold.
    IniSectionStorage storage;
    storage.Bind(path.c_str(), section.c_str());
    StoredValue stored;
    if (row.nType == kTypeInteger) {
        stored.pValue = std::make_unique<IntegerValue>();
    } else {
        stored.pValue = std::make_unique<StringValue>();
    }
    // Any status but kStatusOk counts as missing. The value object is dropped then, so that
    // callers can test the pointer instead of the verdict.
    if (storage.Read(row.pchName, stored.pValue.get()) != kStatusOk) {
        stored.pValue.reset();
        return stored;
    }
    const Validator* pValidator = GetValidator(row.dwValidatorKind);
    // A row without a validator accepts whatever was read. The null test has to stay first, as
    // Check is called through the pointer.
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
    // Two rows of the edit table are enough: previous[j] is the cost of turning the first i - 1
    // letters of one name into the first j of the other. Two neighbouring letters swapped count as
    // two changes, so "Nmae" is 2 away from "Name".
    std::vector<size_t> previous(second.size() + 1);
    std::vector<size_t> current(second.size() + 1);
    for (size_t j = 0; j <= second.size(); ++j) {
        previous[j] = j;
    }
    for (size_t i = 1; i <= first.size(); ++i) {
        current[0] = i;
        for (size_t j = 1; j <= second.size(); ++j) {
            const bool bSame = std::tolower(static_cast<unsigned char>(first[i - 1])) ==
                               std::tolower(static_cast<unsigned char>(second[j - 1]));
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (bSame ? 0 : 1)});
        }
        // The row just filled becomes previous, and the next round writes over the old one. The
        // result is therefore read from previous, which is also right for an empty first name,
        // where this loop does not run and the answer is the other name's length.
        std::swap(previous, current);
    }
    return previous[second.size()];
}

// The candidate nearest to the name (the earlier one wins a tie), or nothing
// when even that one is too far to be a slip: more than a third of the name's
// letters, and more than two, would have to change.
std::string NearestName(const std::string& name, const std::vector<std::string>& candidates) {
    std::string best;
    size_t nBest = 0;
    for (const std::string& candidate : candidates) {
        size_t nDistance = Distance(name, candidate);
        // An empty best stands for "no candidate yet", so nBest means nothing until the first one
        // is taken.
        if (best.empty() || nDistance < nBest) {
            best = candidate;
            nBest = nDistance;
        }
    }
    // The limit grows with the name: 5 letters allow 2 changes, 12 letters allow 4. An empty
    // candidate list ends here too, and the empty answer means "no suggestion" to the callers.
    if (best.empty() || nBest > std::max<size_t>(2, name.size() / 3)) {
        return "";
    }
    return best;
}

// ", did you mean X?" for the nearest candidate, or nothing.
std::string DidYouMean(const std::string& name, const std::vector<std::string>& candidates, const char* pchOpen = "",
                       const char* pchClose = "") {
    // Without a near name the answer is empty, so a caller can append it to a message untested, or
    // test it to choose another hint.
    std::string best = NearestName(name, candidates);
    return best.empty() ? "" : std::string(", did you mean ") + pchOpen + best + pchClose + "?";
}

// Compares by the platform's idea of a name. A plain == would miss a name that differs in case
// from the one the platform finds.
bool Holds(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& candidate : names) {
        if (SameName(candidate, name)) {
            return true;
        }
    }
    return false;
}

// "[A]", "[A] and [B]", "[A], [B] and [C]".
std::string SectionList(const std::vector<std::string>& sections) {
    std::string words;
    for (size_t i = 0; i < sections.size(); ++i) {
        // With three sections the second gets ", " and the third " and "; with two, the second is
        // already the last and gets " and ".
        words += (i == 0 ? "" : i + 1 == sections.size() ? " and " : ", ") + ("[" + sections[i] + "]");
    }
    return words;
}

// "Suite Products" gives "Products". A name of one word gives nothing, which BuiltInSectionHint
// takes as no ending to compare.
std::string LastWord(const std::string& name) {
    size_t nBlank = name.find_last_of(" \t");
    return nBlank == std::string::npos ? "" : name.substr(nBlank + 1);
}

// An INI file has no comments after a value: a ";" after a blank looks like
// one to its author, and belongs to the value all the same.
bool HoldsComment(const std::string& text) {
    // Starts at the second character, as a ";" at the very start has no blank before it. "5 ;
    // note" counts as holding a comment, "a;b" does not.
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == ';' && (text[i - 1] == ' ' || text[i - 1] == '\t')) {
            return true;
        }
    }
    return false;
}

// A sign and digits only, as an integer setting is meant to be written.
bool IsDecimal(const std::string& text) {
    // At most one sign is skipped. An empty text and a lone sign both leave nStart at the end and
    // are refused below.
    size_t nStart = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (nStart == text.size()) {
        return false;
    }
    for (size_t i = nStart; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

// For a decimal text beyond what 32 bits hold, the limit it passes; else none.
const char* LimitPassed(const std::string& text) {
    // Expects a text that IsDecimal has accepted: it is not empty, and after the sign there are
    // digits only.
    const bool bNegative = text[0] == '-';
    size_t nStart = text[0] == '-' || text[0] == '+' ? 1 : 0;
    // Leading zeros go, because the test below goes by length first. The last digit stays, so
    // "000" becomes "0" and not an empty text.
    while (nStart + 1 < text.size() && text[nStart] == '0') {
        ++nStart;
    }
    const std::string digits = text.substr(nStart);
    // The two signs have different limits: a positive number may use all 32 bits, a negative one
    // has to fit the signed range.
    const std::string limit = bNegative ? "2147483648" : "4294967295";
    // Digit strings of equal length sort as their numbers do, so nothing has to be converted and
    // no length can overflow. "4294967296" has the ten digits of the limit and sorts after it, so
    // it passes the limit; "4294967295" does not.
    if (digits.size() < limit.size() || (digits.size() == limit.size() && digits <= limit)) {
        return nullptr;
    }
    return bNegative ? "-2147483648" : "4294967295";
}

// Indexed by file position, in the order in which the command takes the files.
const char* const kRoleWords[4] = {"general file 1", "general file 2", "the product information file",
                                   "the second product file"};

// One run over one suite. The members carry results from step to step, so the private methods
// count on the order that Run gives them and are not meant to be called singly.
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
    // The four files follow kNone in SuiteFile, so kGeneral1 gives 0 and kPlugIns 3. kNone and
    // kRegistry have no position: passing either would index outside the arrays. A new value put
    // among the four would shift the positions as well.
    static size_t FileIndex(SuiteFile nFile) { return static_cast<size_t>(nFile) - 1; }
    const std::string& PathOf(SuiteFile nFile) const { return paths[FileIndex(nFile)]; }
    const std::string& ShownOf(SuiteFile nFile) const { return shown[FileIndex(nFile)]; }

    void LookAtFiles();
    void Initialise();
    void ReadGeneralValues();
    void ReadProductEntries();
    SettingValue ValueOf(const CatalogEntry& entry, bool bGeneral, DWORD dwPosition, SuiteFile nFile,
                         const std::string& section);
    std::string SectionFor(const CatalogEntry& entry, const ProductRow& row) const;
    std::string PlaceWords(const CatalogEntry& entry) const;

    std::vector<std::string> RoleSections(size_t nRole) const;
    void CheckFileRoles();
    void CheckGeneralFile(SuiteFile nFile);
    void CheckSection(SuiteFile nFile, const std::string& section, const std::vector<CatalogEntry>& entries);
    void CheckKeyValue(SuiteFile nFile, const std::string& section, const CatalogEntry& entry);
    bool CheckIntegerWidth(SuiteFile nFile, const std::string& section, const std::string& key,
                           const std::string& text);
    std::string BuiltInSectionHint(size_t nFile, const std::string& section) const;
    void CheckRequired(SuiteFile nFile, const std::string& section, const CatalogEntry& entry);
    void CheckProductList();
    void CheckProducts();
    void CheckUnreadSections();
    void CheckRepeats();

    // These three are references to the caller's objects, which have to live as long as the
    // checker. CheckSuite uses it within one statement.
    SuiteReport& report;
    const std::array<std::string, 4>& shown;
    const std::array<std::string, 4>& paths;
    std::vector<CatalogEntry> general;
    std::vector<CatalogEntry> product;
    // The entry that ends the product list, counted from 1.
    int nEndOfList = 1;
    // The sections the library reads from each of the four files.
    std::array<std::vector<std::string>, 4> sectionsRead;
    // The sections of each file, in file order.
    std::array<std::vector<std::string>, 4> sectionsThere;
    // Sections of each file that another finding already accounts for.
    std::array<std::vector<std::string>, 4> sectionsExplained;
    // Filled at every position, also where two positions name one file, because later steps index
    // it directly.
    std::array<FileLook, 4> looks;
    // Both flags are set in CheckFileRoles. CheckUnreadSections and CheckProductList read them, to
    // leave out findings that the swap already explains.
    bool bGeneralSwapped = false;
    bool bProductsSwapped = false;
    // The plug-in sections that products name and the second product file
    // lacks, each with the first product that names it.
    std::vector<std::pair<std::string, std::string>> missingPlugIns;
};

// The order matters. ReadProductEntries needs the answers that Initialise stores, and
// CheckFileRoles needs the product rows to know the plug-in sections. CheckUnreadSections and
// CheckRepeats come last, because the general and product checks fill sectionsRead, and
// CheckProducts also fills missingPlugIns.
void SuiteChecker::Run() {
    for (size_t i = 0; i < paths.size(); ++i) {
        sectionsThere[i] = ini_reader::SectionNames(paths[i]);
    }
    LookAtFiles();
    Initialise();
    ReadGeneralValues();
    ReadProductEntries();
    CheckFileRoles();
    CheckGeneralFile(SuiteFile::kGeneral1);
    CheckGeneralFile(SuiteFile::kGeneral2);
    CheckProductList();
    CheckProducts();
    CheckUnreadSections();
    CheckRepeats();
}

// What the platform makes of the bytes: a file without a byte order mark is
// read in the ANSI code page, whatever its author saved it as.
void SuiteChecker::LookAtFiles() {
    for (size_t i = 0; i < paths.size(); ++i) {
        bool bSeen = false;
        for (size_t j = 0; j < i; ++j) {
            if (SameName(paths[i], paths[j])) {
                // A file given twice is looked at once and its findings stand under the name given
                // first, but the look is still copied for the later position.
                looks[i] = looks[j];
                bSeen = true;
                break;
            }
        }
        if (bSeen) {
            continue;
        }
        looks[i] = LookAtFile(paths[i]);
        if (looks[i].nEncoding == FileEncoding::kUtf16Unmarked) {
            report.Fail(shown[i], "", "",
                        "is UTF-16 without a byte order mark: the library reads it in the ANSI code page and gets "
                        "nothing from it; save it as UTF-16 with a byte order mark (\"Unicode\" in Notepad) or as "
                        "UTF-8 with one");
        }
        for (const FileLine& line : looks[i].nonAsciiLines) {
            report.WarnAtLine(shown[i], line.nLine, line.section, line.key,
                              "the file is UTF-8 without a byte order mark, so the library reads this text in the "
                              "ANSI code page, as \"" +
                                  line.text +
                                  "\": save the file as UTF-8 with a byte order mark, or in the ANSI "
                                  "code page");
        }
        for (const FileLine& line : looks[i].outsideLines) {
            report.WarnAtLine(shown[i], line.nLine, line.section, line.key,
                              "holds characters that the ANSI code page lacks, so the library gets this text as \"" +
                                  line.text +
                                  "\": keep such text out of the files, or use only characters of the ANSI code "
                                  "page");
        }
    }
}

void SuiteChecker::Initialise() {
    char szMessage[1024];
    // The message is fetched between the two initialisations, so that each answer keeps its own
    // text.
    report.general.nResult = KAVORI_InitializeGeneralInfo(paths[0].c_str(), paths[1].c_str());
    KAVORI_GetLastErrorMessage(szMessage, sizeof(szMessage));
    report.general.message = szMessage;
    uint32_t dwCount = 0;
    report.products.nResult = KAVORI_InitializeProductInfo(paths[2].c_str(), paths[3].c_str(), &dwCount);
    KAVORI_GetLastErrorMessage(szMessage, sizeof(szMessage));
    report.products.message = szMessage;
    // A failed call leaves a count of 0 in the report, so that ReadProductEntries marks no row as
    // read.
    report.products.dwCount = report.products.nResult == KAVORI_OK ? dwCount : 0;
    for (const InitAnswer* pAnswer : {&report.general, &report.products}) {
        if (pAnswer->nResult != KAVORI_OK) {
            std::string message = pAnswer->message;
            // Line ends are cut from a copy, to keep them out of the finding. The report's own
            // message stays as the library gave it.
            while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
                message.pop_back();
            }
            report.Fail("", "", pAnswer->pchFunction, "answers " + std::to_string(pAnswer->nResult) + ": " + message);
        }
    }
}

// Brings two separate reads together: the library's answer, which may be a default, and the stored
// value. A setting with a value but with bFromFile false thus got its value from somewhere other
// than an accepted line of the file. The entry has to be a setting, as pRow is dereferenced, and
// nFile one of the four files.
SettingValue SuiteChecker::ValueOf(const CatalogEntry& entry, bool bGeneral, DWORD dwPosition, SuiteFile nFile,
                                   const std::string& section) {
    SettingValue value{};
    value.name = entry.pchName;
    value.bInteger = entry.nType == kTypeInteger;
    value.bSecret = IsSecretSetting(entry.dwId);
    value.file = ShownOf(nFile);
    value.section = section;
    // Number and text start as 0 and empty, so that the fields copied below are defined whichever
    // of the two the call fills in.
    int32_t nValue = 0;
    char szText[kTextSize] = {};
    int32_t nResult = bGeneral ? KAVORI_GetGeneralSetting(entry.dwId, &nValue, szText, sizeof(szText))
                               : KAVORI_GetProductSetting(dwPosition, entry.dwId, &nValue, szText, sizeof(szText));
    value.bHasValue = nResult == KAVORI_OK;
    value.nValue = nValue;
    value.text = szText;
    value.bFromFile = ReadStored(PathOf(nFile), section, *entry.pRow).nVerdict == Verdict::kAccepted;
    if (entry.pRow->dwDefaultSource != kNoDefaultSource) {
        const char* pchSource = SettingName(entry.pRow->dwDefaultSource);
        value.defaultSource = pchSource != nullptr ? pchSource : "";
    }
    return value;
}

void SuiteChecker::ReadGeneralValues() {
    if (report.general.nResult != KAVORI_OK) {
        return;
    }
    for (const CatalogEntry& entry : general) {
        // Attributes have no row and are skipped, and registry settings are left out because no
        // suite file holds them. Both general files give their entries a literal section, which is
        // passed on here.
        if (entry.pRow != nullptr && entry.pRow->bInitialRead &&
            (entry.nFile == SuiteFile::kGeneral1 || entry.nFile == SuiteFile::kGeneral2)) {
            report.generalSettings.push_back(ValueOf(entry, true, 0, entry.nFile, entry.pchSection));
        }
    }
}

std::string SuiteChecker::SectionFor(const CatalogEntry& entry, const ProductRow& row) const {
    return entry.nFile == SuiteFile::kProducts ? row.name : row.plugIn;
}

void SuiteChecker::ReadProductEntries() {
    std::vector<char> value(kEntryValueSize);
    // The list is read from the file itself and not taken from the library's count, so products
    // beyond the maximum, and those of a failed initialisation, get rows too. Entries count from 1
    // and positions from 0. After three entries nEndOfList is 4; without any it keeps its initial
    // 1.
    for (int n = 1; ReadProductEntry(paths[2].c_str(), n, value.data(), kEntryValueSize); ++n) {
        nEndOfList = n + 1;
        ProductRow row{};
        row.dwPosition = static_cast<DWORD>(n - 1);
        row.name = value.data();
        row.bIgnored = n > static_cast<int>(kMaxProducts);
        report.productRows.push_back(row);
    }
    const CatalogEntry* pPlugIn = nullptr;
    for (const CatalogEntry& entry : product) {
        // The row of PlugInDLL is needed for products the library does not hold. The read below
        // dereferences it, so the product table has to have that row.
        if (entry.dwId == KAVORI_PRODUCT_PlugInDLL) {
            pPlugIn = &entry;
        }
    }
    for (ProductRow& row : report.productRows) {
        // Entries past the library's count are not asked of it. A product dropped for being beyond
        // the maximum therefore takes the same way as one whose initialisation failed.
        row.bRead = report.products.nResult == KAVORI_OK && row.dwPosition < report.products.dwCount;
        if (!row.bRead) {
            // The library holds nothing: the plug-in section is the one its
            // own read of PlugInDLL would find.
            StoredValue stored = ReadStored(paths[2], row.name, *pPlugIn->pRow);
            // A value that breaks its rule still names a section and is used; a missing one leaves
            // plugIn empty, and the later checks skip it.
            if (stored.pValue != nullptr) {
                const char* pchText = static_cast<StringValue&>(*stored.pValue).GetText();
                row.plugIn = pchText != nullptr ? pchText : "";
            }
            continue;
        }
        // Pairs an identifier with the member of this row that takes its text, so the loop below
        // fills the row in place.
        const struct {
            DWORD dwId;
            std::string* pText;
        } shownColumns[] = {
            {KAVORI_PRODUCT_ShortName, &row.shortName},
            {KAVORI_PRODUCT_DisplayName, &row.displayName},
            {KAVORI_PRODUCT_ProductVersion, &row.version},
            {KAVORI_PRODUCT_PlugInDLL, &row.plugIn},
        };
        for (const auto& column : shownColumns) {
            char szText[kTextSize] = {};
            KAVORI_GetProductSetting(row.dwPosition, column.dwId, nullptr, szText, sizeof(szText));
            *column.pText = szText;
        }
        // Has to come after the columns above: SectionFor takes the section of a plug-in setting
        // from row.plugIn, which is filled there.
        for (const CatalogEntry& entry : product) {
            if (entry.pRow != nullptr && entry.pRow->bInitialRead) {
                row.settings.push_back(ValueOf(entry, false, row.dwPosition, entry.nFile, SectionFor(entry, row)));
            }
        }
    }
}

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
    // Two kinds of entry have no file: runtime attributes, and settings whose value comes from the
    // product's place in the list.
    if (entry.bAttribute) {
        return "memory only, as a runtime attribute";
    }
    return "no file: the library sets it from the product's entry in [Suite Products]";
}

// The sections each of the four files is read for: the general files' built-in
// sections, [Suite Products], and the plug-in sections the products name.
std::vector<std::string> SuiteChecker::RoleSections(size_t nRole) const {
    // Works from the role alone and not from sectionsRead, so it can be asked before the checks
    // have run, and for files given the wrong way round. Role 3 depends on the product rows and is
    // empty when no product names a plug-in section.
    std::vector<std::string> sections;
    if (nRole < 2) {
        for (DWORD dwStorage = 0; dwStorage < kGeneralStorageCount; ++dwStorage) {
            GeneralStoragePlace place = GetGeneralStoragePlace(dwStorage);
            if (place.nPlace == (nRole == 0 ? GeneralPlace::kFirstIniFile : GeneralPlace::kSecondIniFile)) {
                sections.emplace_back(place.pchName);
            }
        }
    } else if (nRole == 2) {
        sections.emplace_back(kSuiteProductsSection);
    } else {
        for (const ProductRow& row : report.productRows) {
            // Several products may share one plug-in section. It is listed once, by the platform's
            // comparison, so that the messages do not repeat it.
            if (!row.plugIn.empty() && !Holds(sections, row.plugIn)) {
                sections.push_back(row.plugIn);
            }
        }
    }
    return sections;
}

// One file named for two of the four is a suite's choice where it holds the
// sections of both, and a slip where one finds nothing in it. Two files the
// wrong way round are said once, not as every section of both unread.
void SuiteChecker::CheckFileRoles() {
    // roles holds what each position is read for, held the part of it that the file at that
    // position really has. An empty held beside a filled roles is the sign of a wrong file.
    std::array<std::vector<std::string>, 4> roles;
    std::array<std::vector<std::string>, 4> held;
    for (size_t i = 0; i < roles.size(); ++i) {
        roles[i] = RoleSections(i);
        for (const std::string& section : roles[i]) {
            if (Holds(sectionsThere[i], section)) {
                held[i].push_back(section);
            }
        }
    }
    for (size_t j = 1; j < paths.size(); ++j) {
        for (size_t i = 0; i < j; ++i) {
            // Looks at each pair of positions once. A UTF-16 file without a mark is passed over,
            // because LookAtFiles has already said that the library gets nothing from it.
            if (!SameName(paths[i], paths[j]) || looks[i].nEncoding == FileEncoding::kUtf16Unmarked) {
                continue;
            }
            for (size_t nRole : {i, j}) {
                // A role without sections cannot be unmet, as when no product names a plug-in. If
                // one file is given for both product roles and holds [Suite Products] but no
                // plug-in section, the finding names the second product file. The break keeps it
                // to one finding per pair.
                if (!roles[nRole].empty() && held[nRole].empty()) {
                    report.Fail(shown[j], "", "",
                                std::string("is named twice, as ") + kRoleWords[i] + " and " + kRoleWords[j] +
                                    ", but holds none of the sections read from " + kRoleWords[nRole] + ": " +
                                    SectionList(roles[nRole]));
                    break;
                }
            }
        }
    }
    // A swap is considered only when neither file holds a section of its own role. One section in
    // its right place is enough to rule it out.
    if (!SameName(paths[0], paths[1]) && held[0].empty() && held[1].empty()) {
        std::vector<std::string> firstInSecond;
        std::vector<std::string> secondInFirst;
        for (const std::string& section : roles[0]) {
            if (Holds(sectionsThere[1], section)) {
                firstInSecond.push_back(section);
            }
        }
        for (const std::string& section : roles[1]) {
            if (Holds(sectionsThere[0], section)) {
                secondInFirst.push_back(section);
            }
        }
        // Both directions have to match. If just one file holds the other's sections, swapping
        // would not put both right, so no swap is claimed.
        if (!firstInSecond.empty() && !secondInFirst.empty()) {
            bGeneralSwapped = true;
            report.Fail(shown[0], "", "",
                        "the files are in the wrong order: " + shown[0] + " is given as general file 1 and " +
                            shown[1] + " as general file 2, but " + shown[1] + " holds " + SectionList(firstInSecond) +
                            " and " + shown[0] + " holds " + SectionList(secondInFirst) + ": swap the two");
        }
    }
    // For this pair the list section alone can show the swap: the plug-in names come from the
    // product list, and that is not in the file where it was looked for.
    if (!SameName(paths[2], paths[3]) && held[2].empty() && Holds(sectionsThere[3], kSuiteProductsSection)) {
        bProductsSwapped = true;
        report.Fail(shown[2], "", "",
                    "the files are in the wrong order: " + shown[2] + " is given as the product information file and " +
                        shown[3] + " as the second product file, but " + shown[3] + " holds [" + kSuiteProductsSection +
                        "]: swap the two");
    }
}

void SuiteChecker::CheckGeneralFile(SuiteFile nFile) {
    // A reference into sectionsRead: the built-in names are entered first and then walked, so
    // CheckSection must not add to this list meanwhile. The names go in whether or not the file
    // has them, as the later steps ask what is read and not what is there.
    std::vector<std::string>& known = sectionsRead[FileIndex(nFile)];
    for (DWORD dwStorage = 0; dwStorage < kGeneralStorageCount; ++dwStorage) {
        GeneralStoragePlace place = GetGeneralStoragePlace(dwStorage);
        if ((place.nPlace == GeneralPlace::kFirstIniFile && nFile == SuiteFile::kGeneral1) ||
            (place.nPlace == GeneralPlace::kSecondIniFile && nFile == SuiteFile::kGeneral2)) {
            known.emplace_back(place.pchName);
        }
    }
    for (const std::string& section : known) {
        CheckSection(nFile, section, general);
    }
}

void SuiteChecker::CheckSection(SuiteFile nFile, const std::string& section, const std::vector<CatalogEntry>& entries) {
    // The catalog is recognised by its address, so callers have to pass the member itself. A copy
    // of general would be handled as product settings, and the section test below would be
    // skipped.
    const bool bGeneral = &entries == &general;
    std::vector<std::string> candidates;
    for (const CatalogEntry& entry : entries) {
        // Suggestions come from settings that are kept in a file. A registry setting or an
        // attribute would be no use as a key here.
        if (entry.pRow != nullptr && entry.nFile != SuiteFile::kRegistry && entry.nFile != SuiteFile::kNone) {
            candidates.emplace_back(entry.pchName);
        }
    }
    for (const std::string& key : ini_reader::KeyNames(PathOf(nFile), section)) {
        const CatalogEntry* pHere = nullptr;
        const CatalogEntry* pElsewhere = nullptr;
        for (const CatalogEntry& entry : entries) {
            if (entry.pchName == nullptr || !SameName(entry.pchName, key)) {
                continue;
            }
            // Product sections have names of the suite's choosing, so for product settings the
            // file alone decides. General settings also have to stand in their own section.
            const bool bSameSection = !bGeneral || (entry.pchSection != nullptr && SameName(entry.pchSection, section));
            // The search goes on after a match elsewhere, so that an entry which does belong here
            // wins even if it comes later in the table. Of the matches elsewhere the first is kept
            // for the message.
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
            if (pElsewhere->nType == kTypeInteger) {
                CheckIntegerWidth(nFile, section, key, ini_reader::WholeValue(PathOf(nFile), section, key));
            }
        } else {
            report.Warn(ShownOf(nFile), section, key, "names no setting" + DidYouMean(key, candidates));
        }
    }
}

// An error for a number that 32 bits cannot hold: the platform keeps its low
// 32 bits, so the value read is another number altogether.
bool SuiteChecker::CheckIntegerWidth(SuiteFile nFile, const std::string& section, const std::string& key,
                                     const std::string& text) {
    // The answer is true only when a finding was made. Texts that are not plain decimals are left
    // to the caller, which has its own words for them.
    if (!IsDecimal(text)) {
        return false;
    }
    const char* pchLimit = LimitPassed(text);
    if (pchLimit == nullptr) {
        return false;
    }
    // The platform is asked what it makes of the text, so the finding shows its real answer.
    // 4294967301 is 2 to the 32nd plus 5, and its low 32 bits are 5.
    UINT uValue = GetPrivateProfileIntA(section.c_str(), key.c_str(), 0, PathOf(nFile).c_str());
    // The bits are shown with the sign the author used: -2147483649 leaves the low bits of
    // 2147483647, while a text without a minus is shown unsigned.
    std::string kept = text[0] == '-' ? std::to_string(static_cast<LONG>(uValue)) : std::to_string(uValue);
    report.Fail(ShownOf(nFile), section, key,
                "the value " + text + " is beyond the 32-bit limit " + pchLimit +
                    ": the library keeps only its low 32 bits, " + kept);
    return true;
}

// Compares the whole text in the file, the value the library's storage reads from it, and the
// row's rule. The entry has to be a setting kept in this file and section, which CheckSection has
// established.
void SuiteChecker::CheckKeyValue(SuiteFile nFile, const std::string& section, const CatalogEntry& entry) {
    const SettingDefinition& row = *entry.pRow;
    const std::string& path = PathOf(nFile);
    const std::string whole = ini_reader::WholeValue(path, section, row.pchName);
    StoredValue stored = ReadStored(path, section, row);
    // What the text reads as, where the author meant something else by it.
    std::string misread;
    if (row.nType == kTypeInteger && !whole.empty()) {
        // Nothing more is said after a width finding: the rule would be tested against a number
        // the author did not write.
        if (CheckIntegerWidth(nFile, section, row.pchName, whole)) {
            return;
        }
        // With no value read there is nothing to compare the text with. "10 ; seconds" is put down
        // to a comment, "ten" to not being a number.
        if (!IsDecimal(whole) && stored.pValue != nullptr) {
            misread = "the value " + Quoted(whole.c_str()) +
                      (HoldsComment(whole) ? " holds a comment, but an INI file has no comments after a value"
                                           : " is not a number") +
                      ": the library reads it as " + ValueWords(*stored.pValue);
        }
    } else if (row.nType == kTypeString && HoldsComment(whole)) {
        report.Warn(ShownOf(nFile), section, row.pchName,
                    "the value " + Quoted(whole.c_str()) +
                        " holds a comment, but an INI file has no comments after a value: the library reads all of it");
    }
    if (stored.nVerdict == Verdict::kRejected) {
        // When the text was also misread, both facts go into one finding: the misreading leads and
        // the broken rule follows from it.
        std::string text = misread.empty()
                               ? "the value " + ValueWords(*stored.pValue) + " breaks the rule " +
                                     RuleWords(row.dwValidatorKind) + ", "
                               : misread + ", which breaks the rule " + RuleWords(row.dwValidatorKind) + ", ";
        // The outcome goes by what the library can fall back on. Without a default, a setting read
        // at start fails the initialisation and is an error, while one read later is a warning.
        // With a default, the source is tested before the fixed value, as in DefaultWords.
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
    } else if (!misread.empty()) {
        report.Warn(ShownOf(nFile), section, row.pchName, misread);
    }
    if (row.nType == kTypeString) {
        size_t cchWhole = whole.size();
        // The terminator takes one place of the buffer, so a text of exactly kTextSize characters
        // already loses its last one.
        if (cchWhole >= kTextSize) {
            report.Warn(ShownOf(nFile), section, row.pchName,
                        "the value is " + std::to_string(cchWhole) +
                            " characters long, the library reads only the first " + std::to_string(kTextSize - 1));
        }
    }
}

void SuiteChecker::CheckRequired(SuiteFile nFile, const std::string& section, const CatalogEntry& entry) {
    // Callers pass the whole product catalog, and this test picks the rows that matter: settings
    // read at start, without a default, and kept in the file being checked.
    if (entry.pRow == nullptr || !entry.pRow->bInitialRead || entry.pRow->bHasDefault || entry.nFile != nFile) {
        return;
    }
    // A value that is there but breaks its rule is left to CheckKeyValue, so that one setting does
    // not get two errors.
    if (ReadStored(PathOf(nFile), section, *entry.pRow).nVerdict == Verdict::kMissing) {
        // The platform answers an empty value as it answers a missing key.
        const bool bPresent = Holds(ini_reader::KeyNames(PathOf(nFile), section), entry.pchName);
        report.Fail(
            ShownOf(nFile), section, entry.pchName,
            std::string(bPresent ? "is empty" : "is missing") + " and has no default: the products cannot be read");
    }
}

void SuiteChecker::CheckProductList() {
    const std::string& products = ShownOf(SuiteFile::kProducts);
    char szEndKey[kEntryKeySize];
    FormatProductEntryKey(nEndOfList, szEndKey, sizeof(szEndKey));
    // The keys the list's reads ask for, and the one that would go on with it.
    std::vector<std::string> entryKeys;
    // Runs up to and including the end key, so that a misspelt key can be matched with the entry
    // that would continue the list. After two products, the keys of entries 1 to 3 are offered.
    for (int n = 1; n <= nEndOfList; ++n) {
        char szKey[kEntryKeySize];
        FormatProductEntryKey(n, szKey, sizeof(szKey));
        entryKeys.emplace_back(szKey);
    }
    for (const std::string& key : ini_reader::KeyNames(paths[2], kSuiteProductsSection)) {
        // Number 0 means that the key does not have the form of an entry. Numbers up to nEndOfList
        // are those the list's reads asked for, so the next test looks only beyond them.
        if (ProductEntryNumber(key.c_str()) == 0) {
            report.Warn(products, kSuiteProductsSection, key, "names no product entry" + DidYouMean(key, entryKeys));
        } else if (ProductEntryNumber(key.c_str()) > nEndOfList) {
            report.Warn(products, kSuiteProductsSection, key,
                        std::string("the list ends before it, at ") + szEndKey + ", so it is never read");
        }
    }
    // Row i belongs to entry i + 1, because ReadProductEntries adds the rows in list order without
    // gaps.
    for (size_t i = 0; i < report.productRows.size(); ++i) {
        const ProductRow& row = report.productRows[i];
        char szKey[kEntryKeySize];
        FormatProductEntryKey(static_cast<int>(i + 1), szKey, sizeof(szKey));
        for (size_t j = 0; j < i; ++j) {
            // The search stops at the first earlier entry of the same name: if entries 1, 3 and 5
            // agree, both 3 and 5 refer to 1.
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
        if (cchWhole >= kEntryValueSize) {
            report.Warn(products, kSuiteProductsSection, szKey,
                        "the value is " + std::to_string(cchWhole) +
                            " characters long, the library reads only the first " +
                            std::to_string(kEntryValueSize - 1));
        }
    }
    // The library answers success with no products: an installer then has
    // nothing to install, and nothing says why.
    if (!report.productRows.empty() || bProductsSwapped || looks[2].nEncoding == FileEncoding::kUtf16Unmarked) {
        // With products there is nothing to explain. Swapped files and unmarked UTF-16 have
        // findings of their own, and these already say why the list is empty.
        return;
    }
    const std::vector<std::string>& sections = sectionsThere[FileIndex(SuiteFile::kProducts)];
    char szFirstKey[kEntryKeySize];
    FormatProductEntryKey(1, szFirstKey, sizeof(szFirstKey));
    // From here on the nearest cause is looked for first: the section without a usable first
    // entry, then a blank file, then a section with a name close to the right one, and last no
    // such section at all. One of these findings is made, and then the method ends.
    if (Holds(sections, kSuiteProductsSection)) {
        if (Holds(ini_reader::KeyNames(paths[2], kSuiteProductsSection), szFirstKey)) {
            report.Fail(products, kSuiteProductsSection, szFirstKey,
                        "is empty or \"error\", which ends the list at once: the suite has 0 products");
        } else {
            report.Fail(products, kSuiteProductsSection, "",
                        std::string("has no ") + szFirstKey + ", where the list starts: the suite has 0 products");
        }
        return;
    }
    if (looks[2].bBlank) {
        report.Fail(products, "", "", "is empty: the suite has 0 products");
        return;
    }
    for (const std::string& section : sections) {
        // The test is turned round here: a section of the file is the name, and the one right name
        // is the sole candidate. The first section near enough is taken for the misspelt list.
        std::string guess = DidYouMean(section, {kSuiteProductsSection}, "[", "]");
        if (!guess.empty()) {
            sectionsExplained[FileIndex(SuiteFile::kProducts)].push_back(section);
            report.Fail(products, section, "", "is not read, so the suite has 0 products" + guess);
            return;
        }
    }
    report.Fail(products, "", "",
                std::string("has no section [") + kSuiteProductsSection + "]: the suite has 0 products");
}

void SuiteChecker::CheckProducts() {
    std::vector<std::string>& productSections = sectionsRead[FileIndex(SuiteFile::kProducts)];
    std::vector<std::string>& plugInSections = sectionsRead[FileIndex(SuiteFile::kPlugIns)];
    // Entered before the products, so that a product bearing this very name is not checked as an
    // ordinary product section.
    productSections.emplace_back(kSuiteProductsSection);
    // Answers whether the section is new and records it in the same step. Products that share a
    // section thus get its findings once, and sectionsRead is filled for the later checks.
    auto firstTime = [](std::vector<std::string>& seen, const std::string& section) {
        for (const std::string& earlier : seen) {
            if (SameName(earlier, section)) {
                return false;
            }
        }
        seen.push_back(section);
        return true;
    };
    // The product file's sections that no entry names: where a section that
    // an entry names and the file lacks may have gone.
    std::vector<std::string> unnamed;
    for (const std::string& section : sectionsThere[FileIndex(SuiteFile::kProducts)]) {
        bool bNamed = SameName(section, kSuiteProductsSection);
        for (const ProductRow& row : report.productRows) {
            // Plug-in names count as naming a section only when both product roles are given the
            // same file, since otherwise they point into the other one.
            bNamed = bNamed || SameName(section, row.name) ||
                     (SameName(paths[2], paths[3]) && SameName(section, row.plugIn));
        }
        if (!bNamed) {
            unnamed.push_back(section);
        }
    }
    bool bRequired = false;
    const CatalogEntry* pPlugIn = nullptr;
    for (const CatalogEntry& entry : product) {
        if (entry.dwId == KAVORI_PRODUCT_PlugInDLL) {
            pPlugIn = &entry;
        }
        // True if the product file has to supply at least one setting that is read at start and
        // has no default. This chooses the wording below: a missing section then stops the
        // products from being read, and otherwise means defaults.
        bRequired = bRequired || (entry.pRow != nullptr && entry.pRow->bInitialRead && !entry.pRow->bHasDefault &&
                                  entry.nFile == SuiteFile::kProducts);
    }
    for (const ProductRow& row : report.productRows) {
        if (firstTime(productSections, row.name)) {
            if (Holds(sectionsThere[FileIndex(SuiteFile::kProducts)], row.name)) {
                CheckSection(SuiteFile::kProducts, row.name, product);
                for (const CatalogEntry& entry : product) {
                    CheckRequired(SuiteFile::kProducts, row.name, entry);
                }
            } else {
                // One finding for the section, not one per setting it lacks.
                char szKey[kEntryKeySize];
                // Position 0 is entry 1 of the list. The finding stands at the entry's key,
                // because the section it would belong to is not in the file.
                FormatProductEntryKey(static_cast<int>(row.dwPosition + 1), szKey, sizeof(szKey));
                std::string nearest = NearestName(row.name, unnamed);
                if (!nearest.empty()) {
                    // The section meant: its plug-in section is accounted for too.
                    sectionsExplained[FileIndex(SuiteFile::kProducts)].push_back(nearest);
                    // The plug-in name is read from the section that was probably meant:
                    // row.plugIn was obtained under a name the file lacks.
                    StoredValue plugIn = ReadStored(paths[2], nearest, *pPlugIn->pRow);
                    if (plugIn.pValue != nullptr) {
                        const char* pchText = static_cast<StringValue&>(*plugIn.pValue).GetText();
                        sectionsExplained[FileIndex(SuiteFile::kPlugIns)].emplace_back(pchText != nullptr ? pchText
                                                                                                          : "");
                    }
                }
                report.Fail(ShownOf(SuiteFile::kProducts), kSuiteProductsSection, szKey,
                            "names the section [" + row.name + "], which " + ShownOf(SuiteFile::kProducts) +
                                " lacks: " +
                                (bRequired ? "the products cannot be read" : "all its settings take their defaults") +
                                (nearest.empty() ? "" : ", did you mean [" + nearest + "]?"));
            }
        }
        // Done for a product whose own section is missing as well, as long as a plug-in name is
        // known.
        if (!row.plugIn.empty() && firstTime(plugInSections, row.plugIn)) {
            if (!Holds(sectionsThere[FileIndex(SuiteFile::kPlugIns)], row.plugIn)) {
                // Kept for CheckUnreadSections, which can then offer this name for a section of
                // the second product file that no product names. The product goes along so that
                // the message can say who asks for it.
                missingPlugIns.emplace_back(row.plugIn, row.name);
            }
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
        for (size_t j = 0; j < aFiles.size(); ++j) {
            if (!SameName(paths[i], paths[j])) {
                continue;
            }
            // An earlier position with the same path means that the file has had its turn. The
            // inner loop still has to visit all four positions, because later ones may add
            // sections that are read from this file.
            bLookedAt = bLookedAt || j < i;
            read.insert(read.end(), sectionsRead[j].begin(), sectionsRead[j].end());
            if (j < 2) {
                generalRead.insert(generalRead.end(), sectionsRead[j].begin(), sectionsRead[j].end());
            }
        }
        if (bLookedAt) {
            continue;
        }
        // Every section of a product file is unread when there are no
        // products, and the finding of the empty list says why.
        if (i >= 2 && report.productRows.empty()) {
            continue;
        }
        if (i < 2 && bGeneralSwapped) {
            // After a swap, the sections of both general roles count as read in either file.
            // Otherwise the one mistake would be told again for each section.
            for (size_t nRole = 0; nRole < 2; ++nRole) {
                std::vector<std::string> swapped = RoleSections(nRole);
                read.insert(read.end(), swapped.begin(), swapped.end());
            }
        }
        for (const std::string& section : sectionsThere[i]) {
            if (Holds(read, section) || Holds(sectionsExplained[i], section)) {
                continue;
            }
            if (i < 2) {
                // Suggestions are taken from the built-in general names and not from product
                // sections that may share the file. If no name is near in spelling, the section's
                // keys and last word are tried.
                std::string guess = DidYouMean(section, generalRead, "[", "]");
                report.Warn(
                    shown[i], section, "",
                    "no setting is kept in this section" + (guess.empty() ? BuiltInSectionHint(i, section) : guess));
            } else if (aFiles[i] == SuiteFile::kProducts) {
                report.Warn(shown[i], section, "", "no product of the list names this section");
            } else {
                std::vector<std::string> missing;
                for (const auto& plugIn : missingPlugIns) {
                    missing.push_back(plugIn.first);
                }
                // The candidates are sections that products name and this file lacks, so a
                // suggestion points at a real gap. The loop after it finds the product that goes
                // with the chosen name.
                std::string nearest = NearestName(section, missing);
                std::string guess;
                for (const auto& plugIn : missingPlugIns) {
                    if (guess.empty() && !nearest.empty() && SameName(plugIn.first, nearest)) {
                        guess = ", did you mean [" + nearest + "]? ";
                        guess += plugIn.second + "'s PlugInDLL names [" + nearest + "], which " + shown[i] + " lacks";
                    }
                }
                report.Warn(shown[i], section, "", "no product's PlugInDLL names this section" + guess);
            }
        }
    }
}

// A name as the platform's INI read compares it: ASCII letters made small.
std::string FoldedName(const std::string& name) {
    // Changes A to Z alone and leaves bytes above ASCII as they are, so the UTF-8 names of a
    // marked file come through whole. Unlike SameName, the result can serve as the key of a map.
    std::string folded = name;
    for (char& ch : folded) {
        ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    return folded;
}

using KeyLines = std::map<std::string, const IniLine*>;

// The first line of each key name in the section whose line is lines[nSection].
KeyLines KeysOf(const std::vector<IniLine>& lines, size_t nSection) {
    // The map points into lines, so that vector must not change while the map is in use.
    KeyLines keys;
    for (size_t n = nSection + 1; n < lines.size() && !lines[n].bSection; ++n) {
        if (!lines[n].key.empty()) {
            // emplace leaves an entry that is already there, so the first line of a name stays, as
            // in the platform's read.
            keys.emplace(FoldedName(lines[n].key), &lines[n]);
        }
    }
    return keys;
}

// "A", "A and B", "A, B and C".
std::string WordList(const std::vector<std::string>& words) {
    std::string list;
    for (size_t i = 0; i < words.size(); ++i) {
        list += (i == 0 ? "" : i + 1 == words.size() ? " and " : ", ") + words[i];
    }
    return list;
}

// The platform's list calls give a name once, and its reads find the first
// section of a name and the first key of a name in it: what a repeat holds is
// lost without a word, so the lines say it.
void SuiteChecker::CheckRepeats() {
    for (size_t i = 0; i < paths.size(); ++i) {
        std::vector<std::string> read;
        bool bLookedAt = false;
        for (size_t j = 0; j < paths.size(); ++j) {
            if (SameName(paths[i], paths[j])) {
                bLookedAt = bLookedAt || j < i;
                read.insert(read.end(), sectionsRead[j].begin(), sectionsRead[j].end());
            }
        }
        if (bLookedAt) {
            continue;
        }
        const std::vector<IniLine>& lines = looks[i].iniLines;
        // Each section name's first section line, and the keys read from it.
        std::map<std::string, std::pair<size_t, KeyLines>> firstSections;
        // One pass over the file: a section line is either the first of its name, and its keys are
        // searched for repeats, or a repeat, and is compared with that first one.
        for (size_t n = 0; n < lines.size(); ++n) {
            if (!lines[n].bSection) {
                continue;
            }
            const IniLine& line = lines[n];
            auto found = firstSections.find(FoldedName(line.section));
            if (found == firstSections.end()) {
                const KeyLines& keys =
                    firstSections.emplace(FoldedName(line.section), std::make_pair(n, KeysOf(lines, n)))
                        .first->second.second;
                // Repeated keys matter only in a section the library reads. The section has been
                // recorded above all the same, so a second one of its name is still reported.
                if (!Holds(read, line.ansiSection)) {
                    continue;
                }
                for (size_t m = n + 1; m < lines.size() && !lines[m].bSection; ++m) {
                    if (lines[m].key.empty()) {
                        continue;
                    }
                    // The key is sure to be found, since KeysOf walked the same lines with the
                    // same folding. If the answer is this very line, it is the first of its name
                    // and repeats nothing.
                    const IniLine* pKept = keys.at(FoldedName(lines[m].key));
                    if (pKept == &lines[m]) {
                        continue;
                    }
                    // What the platform's own read answers: the first key's value.
                    std::string value = ini_reader::WholeValue(paths[i], line.ansiSection, pKept->ansiKey);
                    report.WarnAtLine(shown[i], lines[m].nLine, line.ansiSection, lines[m].ansiKey,
                                      "repeats the key of line " + std::to_string(pKept->nLine) +
                                          ": the library reads only the first, so the value is " +
                                          Quoted(value.c_str()) + ", not " + Quoted(lines[m].ansiValue.c_str()));
                }
                continue;
            }
            // A third section of the name is compared with the first as well, not with the second,
            // because the first is the one that is read.
            const IniLine& first = lines[found->second.first];
            // A key only the repeat holds is where a "missing" finding comes from.
            std::vector<const IniLine*> onlyLines;
            for (const auto& key : KeysOf(lines, n)) {
                if (found->second.second.count(key.first) == 0) {
                    onlyLines.push_back(key.second);
                }
            }
            // The map gave the keys in alphabetical order. The pointers all lead into the one
            // vector of lines, so sorting them restores file order.
            std::sort(onlyLines.begin(), onlyLines.end());
            std::vector<std::string> onlyHere;
            onlyHere.reserve(onlyLines.size());
            for (const IniLine* pKey : onlyLines) {
                onlyHere.push_back(pKey->ansiKey);
            }
            report.WarnAtLine(
                shown[i], line.nLine, line.ansiSection, "",
                "repeats the section of line " + std::to_string(first.nLine) + ": the library reads only the first [" +
                    first.ansiSection + "], line " + std::to_string(first.nLine) + ", and nothing of this one" +
                    (onlyHere.empty()
                         ? ""
                         : ": " + WordList(onlyHere) + (onlyHere.size() == 1 ? " is" : " are") + " only here"));
        }
    }
}

// The names of the general sections are built into the library: a section
// named in the suite's own way, holding the keys of one of them or ending as
// one does, is read from nowhere.
std::string SuiteChecker::BuiltInSectionHint(size_t nFile, const std::string& section) const {
    // Built-in sections that this file is read for and does not have. If one file serves both
    // general roles, the names of both are gathered. A name that is present is no candidate, as
    // this section can hardly be meant for it.
    std::vector<std::string> absent;
    for (size_t nRole = 0; nRole < 2; ++nRole) {
        if (!SameName(paths[nRole], paths[nFile])) {
            continue;
        }
        for (const std::string& name : RoleSections(nRole)) {
            if (!Holds(sectionsThere[nFile], name)) {
                absent.push_back(name);
            }
        }
    }
    const std::vector<std::string> keys = ini_reader::KeyNames(paths[nFile], section);
    for (const std::string& name : absent) {
        bool bKeysOfIt = false;
        for (const CatalogEntry& entry : general) {
            // A single key in common is enough, since the spelling of the section name has already
            // failed to give a suggestion.
            bKeysOfIt = bKeysOfIt || (entry.pchName != nullptr && entry.pchSection != nullptr &&
                                      SameName(entry.pchSection, name) && Holds(keys, entry.pchName));
        }
        const std::string last = LastWord(section);
        // Compares the endings: "Our Paths" would match a built-in "Some Paths". The test for an
        // empty last word keeps names of one word from matching one another. The first absent
        // section that fits is the one suggested.
        if (bKeysOfIt || (!last.empty() && SameName(last, LastWord(name)))) {
            return ": the library reads [" + name + "] from this file, a name built into it";
        }
    }
    return "";
}

}  // namespace

// The two arrays go together by position: the shown names are for the messages, the full paths for
// the reads. One file in two roles is recognised by comparing the paths, so both have to spell it
// alike.
SuiteReport CheckSuite(const std::array<std::string, 4>& shownNames, const std::array<std::string, 4>& fullPaths) {
    SuiteReport report;
    report.files = shownNames;
    // The checker writes through its reference into report, and lives just for this call.
    SuiteChecker(report, shownNames, fullPaths).Run();
    return report;
}
