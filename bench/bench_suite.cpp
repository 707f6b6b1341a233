/*
 * Builds the material a benchmark run times and carries out the timed work itself. Generated INI
 * suites are read in two ways: by the library through TracedLibrary, and by direct platform calls
 * or one plain scan that serve as yardsticks. Both the writer of the files and PlatformCalls walk
 * kProductSettingTable, so the files and the reads stay in step. Lines taken from the library's
 * log are kept and written again without it, which gives the cost of the trace output alone.
 * Failures go through Fail, which throws, so a failed call ends the run instead of giving a
 * figure.
 */
#include "bench_suite.h"

#include "kavori.h"
#include "platform/platform.h"
#include "settings/setting_tables.h"
#include "settings/value.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

namespace bench {

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
const char kSeparator[] = "\\";
#else
const char kSeparator[] = "/";
#endif

// As the library reads them: the product list, its end and the text buffer.
const char kSuiteProductsSection[] = "Suite Products";
// The default returned for a missing text key. PlatformCalls compares the text with it to find the
// end of the product list, so a product described as exactly this word would end the list too.
const char kMissingText[] = "error";
// Two different defaults tell a missing integer from a stored -1: a missing key follows the
// default both times, while a stored value stays the same.
constexpr INT kMissingFirst = -1;
constexpr INT kMissingSecond = 0x7FFFFFFF;
constexpr DWORD kTextSize = 1024;
// The longest key, "Product2147483647Description", takes 28 characters and its terminator, so it
// fits.
constexpr size_t kKeySize = 64;

const char kConfigName[] = "KAVORI.cfg";
const char kLogName[] = "KAVORI.log";

std::string ProductName(int nProduct) {
    return "Harbell Product " + std::to_string(nProduct);
}

// The name serves twice: as the PlugInDLL value in the product section and as the section name in
// the plug-in file. Both uses must agree, or the plug-in settings are not found.
std::string PlugInName(int nProduct) {
    return "hbprod" + std::to_string(nProduct) + ".dll";
}

// A value every rule of the tables accepts: 1 is within 0 or 1, 0 to 2 and 1 to 3.
std::string ValueFor(const SettingDefinition& row, int nProduct) {
    if (row.nType == kTypeInteger) {
        return "1";
    }
    // PlatformCalls takes this value as the section to look for in the plug-in file, so it must be
    // the name SectionOf gives: for product 3, "hbprod3.dll" in both places.
    if (row.dwId == KAVORI_PRODUCT_PlugInDLL) {
        return PlugInName(nProduct);
    }
    return std::string(row.pchName) + " of product " + std::to_string(nProduct);
}

std::string SectionOf(DWORD dwStorage, int nProduct) {
    return dwStorage == kIniProductSection ? ProductName(nProduct) : PlugInName(nProduct);
}

// Every key of one storage's rows, as a product section of a suite holds them.
void AppendSection(std::string& strText, DWORD dwStorage, int nProduct) {
    strText += "[" + SectionOf(dwStorage, nProduct) + "]\r\n";
    // The table has no stored length here: the row whose dwId is kTableEnd stops the walk and is
    // not itself a setting.
    for (const SettingDefinition* pRow = kProductSettingTable; pRow->dwId != kTableEnd; ++pRow) {
        if (pRow->dwStorageIndex == dwStorage) {
            strText += std::string(pRow->pchName) + "=" + ValueFor(*pRow, nProduct) + "\r\n";
        }
    }
    strText += "\r\n";
}

// Sets only the last write time. The change time stays at the moment of this call, which is why
// LetFilesSettle is still needed after a suite is built.
void MakeOld(const std::string& strPath) {
    fs::last_write_time(strPath, fs::file_time_type::clock::now() - std::chrono::hours(24));
}

std::string BesideProgram(const char* pchName) {
    return ProgramDirectory() + kSeparator + pchName;
}

}  // namespace

// The switch has no default, so compilers can warn when a new state lacks a name. The empty text
// after it is reached only by a value outside the three states.
const char* StateName(TraceState state) {
    switch (state) {
        case TraceState::DebuggerOutput:
            return "debugger_output";
        case TraceState::LogFile:
            return "log_file";
        case TraceState::NoTrace:
            return "notrace";
    }
    return "";
}

const char* StateTitle(TraceState state) {
    switch (state) {
        case TraceState::DebuggerOutput:
            return "no KAVORI_StartDebugLogging (debugger output)";
        case TraceState::LogFile:
            return "logging to the log file";
        case TraceState::NoTrace:
            return "\"notrace\" in the configuration";
    }
    return "";
}

// The size is part of both file names, so suites of different sizes can share one folder. With 2
// products the product file holds the list with Product1Description and Product2Description, then
// the sections "Harbell Product 1" and "Harbell Product 2", while the plug-in file holds
// hbprod1.dll and hbprod2.dll.
Suite::Suite(const TempDir& dir, int nProductsIn)
    : nProducts(nProductsIn),
      strProductFile(dir.File("products" + std::to_string(nProductsIn) + ".ini")),
      strPlugInFile(dir.File("plugins" + std::to_string(nProductsIn) + ".ini")) {
    std::string strProducts = "[" + std::string(kSuiteProductsSection) + "]\r\n";
    // Numbers start at 1 and leave no gap, because the reading loop in PlatformCalls stops at the
    // first number without a key.
    for (int n = 1; n <= nProducts; ++n) {
        strProducts += "Product" + std::to_string(n) + "Description=" + ProductName(n) + "\r\n";
    }
    strProducts += "\r\n";
    std::string strPlugIns;
    for (int n = 1; n <= nProducts; ++n) {
        AppendSection(strProducts, kIniProductSection, n);
        AppendSection(strPlugIns, kIniPlugInSection, n);
    }
    WriteFileBytes(strProductFile, strProducts);
    WriteFileBytes(strPlugInFile, strPlugIns);
    // This has to follow the writes, as writing a file sets its time to now again.
    MakeOld(strProductFile);
    MakeOld(strPlugInFile);
}

void LetFilesSettle() {
    // Half a second beyond the two-second limit leaves room for coarse file times.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
}

// The configuration file has to be in its final state before the library is loaded and its logging
// started, so the steps here must keep their order.
TracedLibrary::TracedLibrary(TraceState state) {
    std::string strConfig = BesideProgram(kConfigName);
    // A file left by an interrupted run would otherwise put its "notrace" into the other two
    // states.
    RemoveFile(strConfig);
    if (state == TraceState::NoTrace) {
        WriteFileBytes(strConfig, "notrace\n");
    }
    pLibrary = std::make_unique<KavoriLibrary>();
    if (!pLibrary->IsLoaded()) {
        Fail("the library does not load from " + KavoriLibrary::Path());
    }
    // Leaving out this call is all that makes the debugger output state; the other two differ only
    // in the configuration file.
    if (state != TraceState::DebuggerOutput) {
        pLibrary->StartDebugLogging();
    }
    // Read once at the start; without a refresh interval it is never read again.
    RemoveFile(strConfig);
    if (pLibrary->SetGeneralSetting(KAVORI_GENERAL_SuiteName, 0, "Harbell") != KAVORI_OK) {
        Fail("KAVORI_SetGeneralSetting");
    }
}

// The body runs before pLibrary is destroyed, so the information is dropped while the library
// object still exists. If the constructor throws, this body does not run and only pLibrary is
// cleaned up.
TracedLibrary::~TracedLibrary() {
    pLibrary->DestroyInfo();
}

// The count is compared for equality, so surplus products stop the run as well as missing ones.
// Without this check a partial read would be timed as a fast one.
void TracedLibrary::Initialize(const Suite& suite) {
    uint32_t dwCount = 0;
    int32_t nResult =
        pLibrary->InitializeProductInfo(suite.ProductFile().c_str(), suite.PlugInFile().c_str(), &dwCount);
    if (nResult != KAVORI_OK || dwCount != static_cast<uint32_t>(suite.Products())) {
        Fail("KAVORI_InitializeProductInfo gave " + std::to_string(nResult) + " with " + std::to_string(dwCount) +
             " products: " + pLibrary->LastError());
    }
}

std::string TracedLibrary::LogPath() {
    return WindowsDirectory() + kSeparator + kLogName;
}

// The number returned matches the runs of fnAfterCall, and InitialisationLines relies on that to
// spread its lines. The failed lookup that ends the list counts too, so a suite without products
// still makes one call.
int PlatformCalls(const Suite& suite, const std::function<void()>& fnAfterCall) {
    const char* pchProducts = suite.ProductFile().c_str();
    const char* pchPlugIns = suite.PlugInFile().c_str();
    char szText[kTextSize];
    int nRead = 0;
    int nCalls = 0;
    for (int n = 1;; ++n) {
        char szKey[kKeySize];
        std::snprintf(szKey, sizeof(szKey), "Product%dDescription", n);
        char szProduct[kTextSize];
        DWORD cchProduct =
            GetPrivateProfileStringA(kSuiteProductsSection, szKey, kMissingText, szProduct, kTextSize, pchProducts);
        ++nCalls;
        fnAfterCall();
        if (cchProduct == 0 || std::strcmp(szProduct, kMissingText) == 0) {
            break;
        }
        // The plug-in's name comes first, to name its section, and again with the other settings.
        GetPrivateProfileStringA(szProduct, "PlugInDLL", kMissingText, szText, kTextSize, pchProducts);
        ++nCalls;
        fnAfterCall();
        std::string strPlugIn = szText;
        for (const SettingDefinition* pRow = kProductSettingTable; pRow->dwId != kTableEnd; ++pRow) {
            // Rows that are not read at the start, or that live in neither INI section, cost an
            // initialisation no platform call.
            if (!pRow->bInitialRead || pRow->dwStorageIndex == kNoProductStorage) {
                continue;
            }
            bool bOwnSection = pRow->dwStorageIndex == kIniProductSection;
            const char* pchSection = bOwnSection ? szProduct : strPlugIn.c_str();
            const char* pchFile = bOwnSection ? pchProducts : pchPlugIns;
            ++nCalls;
            if (pRow->nType == kTypeInteger) {
                UINT uValue = GetPrivateProfileIntA(pchSection, pRow->pchName, kMissingFirst, pchFile);
                // The function returns an unsigned value, so -1 comes back as 0xFFFFFFFF and the
                // default has to be cast the same way. The integer keys a suite holds are all 1,
                // so for them this second call is not made.
                if (uValue == static_cast<UINT>(kMissingFirst)) {
                    fnAfterCall();
                    GetPrivateProfileIntA(pchSection, pRow->pchName, kMissingSecond, pchFile);
                    ++nCalls;
                }
            } else {
                GetPrivateProfileStringA(pchSection, pRow->pchName, kMissingText, szText, kTextSize, pchFile);
            }
            fnAfterCall();
        }
        ++nRead;
    }
    // A misspelt section or a wrong path would end the loop early and make the yardstick too
    // small, so the products found must equal those written.
    if (nRead != suite.Products()) {
        Fail("the platform calls found " + std::to_string(nRead) + " products");
    }
    return nCalls;
}

// Only the attributes are fetched; the file is not opened and the result is discarded. lstat does
// not follow a symbolic link, so it describes the path itself.
void FileLooks(const Suite& suite, int nLooks) {
    const char* pchPath = suite.ProductFile().c_str();
    for (int n = 0; n < nLooks; ++n) {
#ifdef _WIN32
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExA(pchPath, GetFileExInfoStandard, &data)) {
            Fail("cannot look at the product file");
        }
#else
        struct stat st;
        if (lstat(pchPath, &st) != 0) {
            Fail("cannot look at the product file");
        }
#endif
    }
}

namespace {

// The carriage return counts as blank because lines are split at the line feed alone and the
// suite's files end lines with both.
bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r';
}

// Sections and keys of a text, each line trimmed and looked at once.
size_t ScanLines(const std::string& strText) {
    size_t nFound = 0;
    const char* pch = strText.data();
    const char* pchEnd = pch + strText.size();
    while (pch < pchEnd) {
        const char* pchLineEnd = static_cast<const char*>(std::memchr(pch, '\n', static_cast<size_t>(pchEnd - pch)));
        // A last line without a line feed runs to the end of the text.
        if (pchLineEnd == nullptr) {
            pchLineEnd = pchEnd;
        }
        const char* pchFirst = pch;
        const char* pchLast = pchLineEnd;
        while (pchFirst < pchLast && IsBlank(*pchFirst)) {
            ++pchFirst;
        }
        while (pchLast > pchFirst && IsBlank(pchLast[-1])) {
            --pchLast;
        }
        // "[Suite Products]" counts by its first character and "Product1Description=Harbell
        // Product 1" by its equals sign. An empty line has been trimmed to nothing and does not
        // count.
        if (pchFirst < pchLast &&
            (*pchFirst == '[' || std::memchr(pchFirst, '=', static_cast<size_t>(pchLast - pchFirst)) != nullptr)) {
            ++nFound;
        }
        pch = pchLineEnd + 1;
    }
    return nFound;
}

// Binary mode keeps the bytes as stored, and the text grows by chunks of up to 64 KiB, so the size
// need not be known beforehand.
std::string ReadWhole(const std::string& strPath) {
    std::string strText;
    FILE* pFile = std::fopen(strPath.c_str(), "rb");
    if (pFile == nullptr) {
        Fail("cannot open " + strPath);
    }
    char achChunk[65536];
    size_t cbRead;
    while ((cbRead = std::fread(achChunk, 1, sizeof(achChunk), pFile)) > 0) {
        strText.append(achChunk, cbRead);
    }
    std::fclose(pFile);
    return strText;
}

}  // namespace

// Checking the count also uses the result of the scan, so the compiler cannot drop the work as
// having no effect.
void ReadAndScan(const Suite& suite) {
    size_t nFound = ScanLines(ReadWhole(suite.ProductFile())) + ScanLines(ReadWhole(suite.PlugInFile()));
    if (nFound == 0) {
        Fail("nothing found in the suite's files");
    }
}

void GetGeneral(KavoriLibrary& library) {
    char szText[kTextSize];
    if (library.GetGeneralSetting(KAVORI_GENERAL_SuiteName, nullptr, szText, sizeof(szText)) != KAVORI_OK) {
        Fail("KAVORI_GetGeneralSetting");
    }
}

// Writes the same name the constructor of TracedLibrary set, so repeated calls leave the setting's
// value as it was.
void SetGeneral(KavoriLibrary& library) {
    if (library.SetGeneralSetting(KAVORI_GENERAL_SuiteName, 0, "Harbell") != KAVORI_OK) {
        Fail("KAVORI_SetGeneralSetting");
    }
}

// Product 0 is the first one, so TracedLibrary::Initialize must have run with at least one
// product; the same holds for SetProduct.
void GetProduct(KavoriLibrary& library) {
    char szText[kTextSize];
    if (library.GetProductSetting(0, KAVORI_PRODUCT_DisplayName, nullptr, szText, sizeof(szText)) != KAVORI_OK) {
        Fail("KAVORI_GetProductSetting");
    }
}

void SetProduct(KavoriLibrary& library) {
    if (library.SetProductSetting(0, KAVORI_PRODUCT_ATTR_Selected, 1, nullptr) != KAVORI_OK) {
        Fail("KAVORI_SetProductSetting");
    }
}

void TraceCall(KavoriLibrary& library) {
    uint32_t dwCount = 0;
    if (library.SetPhase(KAVORI_PHASE_NONE, &dwCount) != KAVORI_OK) {
        Fail("KAVORI_SetPhase");
    }
}

std::string LastTraceLines() {
    // Text mode both ways, so that the lines are written back as the trace wrote them.
    FILE* pFile = std::fopen(TracedLibrary::LogPath().c_str(), "r");
    if (pFile == nullptr) {
        Fail("no log at " + TracedLibrary::LogPath());
    }
    std::vector<std::string> aLines;
    char szLine[4096];
    // fgets keeps the line feed, which BareLines later needs to split the joined text again.
    while (std::fgets(szLine, sizeof(szLine), pFile) != nullptr) {
        aLines.emplace_back(szLine);
    }
    std::fclose(pFile);
    if (aLines.size() < static_cast<size_t>(kLinesPerTraceCall)) {
        Fail("the log holds too few lines");
    }
    std::string strLines;
    for (size_t n = aLines.size() - kLinesPerTraceCall; n < aLines.size(); ++n) {
        strLines += aLines[n];
    }
    return strLines;
}

namespace {

// The debugger output of a library that was not started has no date column.
std::string WithoutDateColumn(std::string strLine) {
    size_t nFirstTab = strLine.find('\t');
    size_t nSecondTab = nFirstTab != std::string::npos ? strLine.find('\t', nFirstTab + 1) : std::string::npos;
    // Drops what lies between the first two tabs together with the second tab: "a\tb\tc" becomes
    // "a\tc". A line with fewer than two tabs stays as it is.
    if (nSecondTab != std::string::npos) {
        strLine.erase(nFirstTab + 1, nSecondTab - nFirstTab);
    }
    return strLine;
}

// The text a trace file holds, as the trace printed it: a text-mode file on
// Windows ends its lines with CR LF.
std::vector<std::string> PrintedLines(const std::string& strBytes) {
    std::vector<std::string> aLines;
    std::string strLine;
    for (size_t n = 0; n < strBytes.size(); ++n) {
#ifdef _WIN32
        if (strBytes[n] == '\r' && n + 1 < strBytes.size() && strBytes[n + 1] == '\n') {
            continue;
        }
#endif
        strLine += strBytes[n];
        if (strBytes[n] == '\n') {
            aLines.push_back(strLine);
            strLine.clear();
        }
    }
    // Text after the last line feed is left out, so only finished lines are returned.
    return aLines;
}

}  // namespace

BareLines::BareLines(const TempDir& dir, const std::string& strLogLines) {
    size_t nStart = 0;
    for (int n = 0; n < kLinesPerTraceCall; ++n) {
        // When no line feed is found, npos + 1 wraps to 0, which the next check catches. For
        // "a\nb\n" the ends are 2 and 4, so each piece keeps its line feed.
        size_t nEnd = strLogLines.find('\n', nStart) + 1;
        if (nEnd == 0) {
            Fail("no traced lines to write bare: the traced lines are measured first");
        }
        aFileLines[n] = strLogLines.substr(nStart, nEnd - nStart);
        nStart = nEnd;
        aDebuggerLines[n] = WithoutDateColumn(aFileLines[n]);
    }
    // Append mode lets several objects made in one run add to the same file rather than empty it.
    pFile = std::fopen(dir.File("bare.log").c_str(), "a");
    if (pFile == nullptr) {
        Fail("cannot open the bare log");
    }
}

BareLines::~BareLines() {
    std::fclose(pFile);
}

// The flush after each line hands it to the system at once; without it the stream would gather
// lines into fewer, larger writes and look cheaper than the trace being compared.
void BareLines::WriteToFile() {
    for (const std::string& strLine : aFileLines) {
        std::fwrite(strLine.data(), 1, strLine.size(), pFile);
        std::fflush(pFile);
    }
}

void BareLines::WriteToDebugger() const {
    for (const std::string& strLine : aDebuggerLines) {
        OutputDebugStringA(strLine.c_str());
    }
}

// The suite is kept by reference and must outlive this object. PlatformCalls runs once here just
// to learn how many calls the lines are to be spread over.
InitialisationLines::InitialisationLines(const TempDir& dir, const Suite& suiteIn)
    : suite(suiteIn), nCalls(PlatformCalls(suiteIn)) {
    {
        TracedLibrary library(TraceState::LogFile);
        // The log may hold earlier lines, some from starting this library, so only bytes added
        // after this point are kept. The second read comes before the library is destroyed, which
        // keeps out whatever its destructor may log.
        size_t cbBefore = ReadFileBytes(TracedLibrary::LogPath()).size();
        library.Initialize(suite);
        aFileLines = PrintedLines(ReadFileBytes(TracedLibrary::LogPath()).substr(cbBefore));
    }
    for (const std::string& strLine : aFileLines) {
        aDebuggerLines.push_back(WithoutDateColumn(strLine));
    }
    pFile = std::fopen(dir.File("initialisation.log").c_str(), "a");
    if (aFileLines.empty() || pFile == nullptr) {
        Fail("no lines of an initialisation to write bare");
    }
}

InitialisationLines::~InitialisationLines() {
    std::fclose(pFile);
}

// Lines fall due in proportion to the calls made so far. With 10 lines and 4 calls, 2, 5, 7 and 10
// lines are due after each call, so the last call finishes the list. Multiplying before dividing
// is needed, as nCall / nCalls alone would be 0 until the end. nCalls is at least 1, so the
// division is defined.
template <typename Write>
void InitialisationLines::PlatformCallsWith(const std::vector<std::string>& aLines, Write fnWrite) {
    size_t nCall = 0;
    size_t nWritten = 0;
    PlatformCalls(suite, [&] {
        ++nCall;
        size_t nDue = aLines.size() * nCall / static_cast<size_t>(nCalls);
        for (; nWritten < nDue && nWritten < aLines.size(); ++nWritten) {
            fnWrite(aLines[nWritten]);
        }
    });
}

void InitialisationLines::PlatformCallsWithFileLines() {
    PlatformCallsWith(aFileLines, [this](const std::string& strLine) {
        std::fwrite(strLine.data(), 1, strLine.size(), pFile);
        std::fflush(pFile);
    });
}

void InitialisationLines::PlatformCallsWithDebuggerLines() {
    PlatformCallsWith(aDebuggerLines, [](const std::string& strLine) { OutputDebugStringA(strLine.c_str()); });
}

// Callers rely on this not returning: they use a pointer or a result right after the check without
// another branch.
void Fail(const std::string& strWhat) {
    throw Failure(strWhat);
}

}  // namespace bench
