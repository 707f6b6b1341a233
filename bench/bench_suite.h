// What the benchmarks measure, the same in both builds: a suite of products in
// its two INI files, the library loaded with its trace in one of three states,
// and the work that bounds a product initialisation from below (the platform
// calls it makes, and one read and scan of both files).
#pragma once

#include "kavori_library.h"
#include "test_files.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

// The product sizes of the initialisation figures, smallest first.
constexpr int kProductCounts[] = {1, 16, 64, 127};
constexpr int kLargestSuite = 127;
constexpr int kGrowthBase = 16;

enum class TraceState {
    DebuggerOutput,  // no KAVORI_StartDebugLogging: every line to the debugger output
    LogFile,         // started without a configuration file: the log in the Windows directory
    NoTrace,         // started with "notrace" in the configuration
};
constexpr TraceState kTraceStates[] = {TraceState::DebuggerOutput, TraceState::LogFile, TraceState::NoTrace};

// A short name for benchmark names, and a title for tables.
const char* StateName(TraceState state);
const char* StateTitle(TraceState state);

// The product information file and the plug-in file of a suite, every product
// section holding every key of its table, last changed long ago.
class Suite {
public:
    Suite(const TempDir& dir, int nProductsIn);

    int Products() const { return nProducts; }
    const std::string& ProductFile() const { return strProductFile; }
    const std::string& PlugInFile() const { return strPlugInFile; }

private:
    int nProducts;
    std::string strProductFile;
    std::string strPlugInFile;
};

// Waits until files written now count as last changed long ago: the host
// layer reads a file again on every call while its times are younger than two
// seconds (a change time cannot be set back).
void LetFilesSettle();

// The library loaded afresh with its trace in one state. Aborts the
// benchmark run when the library does not load.
class TracedLibrary {
public:
    explicit TracedLibrary(TraceState state);
    TracedLibrary(const TracedLibrary&) = delete;
    TracedLibrary& operator=(const TracedLibrary&) = delete;
    ~TracedLibrary();

    KavoriLibrary& Library() { return *pLibrary; }
    // Initialises the suite's products; aborts when the library reads fewer than the suite has.
    void Initialize(const Suite& suite);
    // The log file of the log-file state.
    static std::string LogPath();

private:
    std::unique_ptr<KavoriLibrary> pLibrary;
};

// The platform calls an initialisation of the suite makes, made directly and
// in its order: for each product of the list, the plug-in's name, then every
// setting read at the start from its section.
// Returns the number of calls made; fnAfterCall runs after each of them.
int PlatformCalls(
    const Suite& suite, const std::function<void()>& fnAfterCall = [] {});

// What the host layer cannot do without: one look at the file (its identity)
// for each of nLooks calls.
void FileLooks(const Suite& suite, int nLooks);

// Both files read whole and scanned once, line by line, for sections and keys.
void ReadAndScan(const Suite& suite);

// The four in-memory calls, on the library with an initialised suite.
void GetGeneral(KavoriLibrary& library);
void SetGeneral(KavoriLibrary& library);
void GetProduct(KavoriLibrary& library);
void SetProduct(KavoriLibrary& library);

// One call that prints exactly kLinesPerTraceCall trace lines and does little else.
constexpr int kLinesPerTraceCall = 2;
void TraceCall(KavoriLibrary& library);

// The last kLinesPerTraceCall lines of the log, as one text.
std::string LastTraceLines();

// Lines a traced call left in the log, written again as the trace writes
// them, without the library: one write and one flush per line, to a stream of
// its own, or one debugger output call per line.
class BareLines {
public:
    // strLogLines: LastTraceLines() taken while the library that wrote them was loaded.
    BareLines(const TempDir& dir, const std::string& strLogLines);
    BareLines(const BareLines&) = delete;
    BareLines& operator=(const BareLines&) = delete;
    ~BareLines();

    void WriteToFile();
    // The lines as the debugger output gets them: without the date column.
    void WriteToDebugger() const;

private:
    std::string aFileLines[kLinesPerTraceCall];
    std::string aDebuggerLines[kLinesPerTraceCall];
    FILE* pFile = nullptr;
};

// The lines one initialisation of a suite leaves in the log, written again
// bare and spread evenly between its platform calls: what the trace costs at
// least, as the lines are written, one by one, while the calls are made.
class InitialisationLines {
public:
    InitialisationLines(const TempDir& dir, const Suite& suiteIn);
    InitialisationLines(const InitialisationLines&) = delete;
    InitialisationLines& operator=(const InitialisationLines&) = delete;
    ~InitialisationLines();

    // Each line with one write and one flush, to a stream of its own.
    void PlatformCallsWithFileLines();
    // Each line, without the date column, with one debugger output call.
    void PlatformCallsWithDebuggerLines();

private:
    template <typename Write>
    void PlatformCallsWith(const std::vector<std::string>& aLines, Write fnWrite);

    const Suite& suite;
    int nCalls;
    std::vector<std::string> aFileLines;
    std::vector<std::string> aDebuggerLines;
    FILE* pFile = nullptr;
};

// Stops the run: a benchmark of a failing call measures nothing. Thrown, so
// that the run's temporary folders go on the way out.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& strWhat) : std::runtime_error(strWhat) {}
};
[[noreturn]] void Fail(const std::string& strWhat);

}  // namespace bench
