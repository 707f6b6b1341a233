/*
 * Turns the measured seconds of one run into ratios and prints them as text tables with a verdict
 * on the goals. RatiosOfFigures fills the derived fields from the raw ones; PrintTables then only
 * reads them, so the ratios must be in place before it is called. Figures are indexed by the
 * position of a state in kTraceStates and of a size in kProductCounts, and StateIndex gives the
 * former. One flag, passed by reference through the goal tables, gathers the verdicts into the
 * result of PrintTables.
 */
#include "bench_tables.h"

#include <cstdio>
#include <string>

namespace bench {

namespace {

#ifdef _WIN32
// A constant rather than a preprocessor branch around the calls, so both goal tables are compiled
// in either build and neither can stop compiling unnoticed.
const bool kWindowsBuild = true;
const char kBuildName[] = "windows build (kavori.dll under Wine)";
#else
const bool kWindowsBuild = false;
const char kBuildName[] = "host build (libkavori.so)";
#endif

constexpr size_t kLargest = kSizeCount - 1;
constexpr size_t kGrowthBaseIndex = 1;
// The indexes above depend on the order of kProductCounts. Adding or moving a size so that they no
// longer point at 127 and 16 products stops the build here.
static_assert(kProductCounts[kLargest] == kLargestSuite && kProductCounts[kGrowthBaseIndex] == kGrowthBase,
              "the goals compare the largest suite with the suite of 16");

// The limit is inclusive: a ratio equal to dMaxRatio meets the goal.
struct StateGoal {
    TraceState state;
    double dMaxRatio;
};
// The windows build, against the platform calls.
const StateGoal kWindowsGoals[] = {
    {TraceState::DebuggerOutput, 2.2},
    {TraceState::LogFile, 1.30},
    {TraceState::NoTrace, 1.02},
};
// The host build, against one read and scan of both files, and its growth.
constexpr double kHostMaxRatio = 5.0;
// From 16 to 127 products is a factor of about 7.9, so 9 allows growth slightly above linear,
// while quadratic growth, about 63, fails.
constexpr double kHostMaxGrowth = 9.0;

// Rounds to a fixed number of decimals: Fixed(1.3, 2) gives "1.30". Text beyond 63 characters
// would be cut off.
std::string Fixed(double dValue, int nDecimals) {
    char szText[64];
    std::snprintf(szText, sizeof(szText), "%.*f", nDecimals, dValue);
    return szText;
}

std::string Times(double dValue, int nDecimals) {
    return Fixed(dValue, nDecimals) + "x";
}

// Right-aligns, for columns of numbers. Text that is already too wide is returned whole, so a
// large figure shifts its row rather than losing digits, and the subtraction cannot go below zero.
std::string Padded(const std::string& strText, size_t cchWidth) {
    return strText.size() >= cchWidth ? strText : std::string(cchWidth - strText.size(), ' ') + strText;
}

std::string Left(const std::string& strText, size_t cchWidth) {
    return strText.size() >= cchWidth ? strText : strText + std::string(cchWidth - strText.size(), ' ');
}

// Gives the word for the table and lowers the shared flag in one step. Once a goal is missed the
// flag stays false, so the caller must start it as true.
std::string Verdict(bool bMet, bool& bAllMet) {
    bAllMet = bAllMet && bMet;
    return bMet ? "met" : "NOT MET";
}

void PrintInitialisation(const Figures& figures, std::ostream& out) {
    out << "Product initialisation (KAVORI_InitializeProductInfo), milliseconds per call\n";
    out << "  products  debugger output     log file      notrace  platform calls  read and scan\n";
    for (size_t nSize = 0; nSize < kSizeCount; ++nSize) {
        out << Padded(std::to_string(kProductCounts[nSize]), 10);
        // The widths repeat those of the header's columns; a change to the header text needs the
        // same change here. Seconds become milliseconds, so 0.0125 prints as 12.500.
        const size_t acchWidths[] = {17, 13, 13};
        for (size_t nState = 0; nState < kStateCount; ++nState) {
            out << Padded(Fixed(figures.aInitialize[nState][nSize] * 1e3, 3), acchWidths[nState]);
        }
        out << Padded(Fixed(figures.aPlatformCalls[nSize] * 1e3, 3), 16)
            << Padded(Fixed(figures.aReadAndScan[nSize] * 1e3, 3), 15) << "\n";
    }
    out << "\n";
}

void PrintWindowsGoals(const Figures& figures, bool& bAllMet, std::ostream& out) {
    out << "Windows build goals: KAVORI_InitializeProductInfo with " << kLargestSuite
        << " products, as a ratio to the same platform calls\n";
    out << "  " << Left("trace state", 48) << Left("ratio", 10) << Left("floor", 10) << Left("goal", 10) << "\n";
    for (const StateGoal& goal : kWindowsGoals) {
        // The place is looked up from the state, so the goals may stand in another order than
        // kTraceStates.
        size_t nState = StateIndex(goal.state);
        double dRatio = figures.aToPlatformCalls[nState][kLargest];
        out << "  " << Left(StateTitle(goal.state), 48) << Left(Times(dRatio, 2), 10)
            << Left(Times(figures.aFloorToPlatformCalls[nState], 2), 10) << Left("<= " + Times(goal.dMaxRatio, 2), 10)
            << Verdict(dRatio <= goal.dMaxRatio, bAllMet) << "\n";
    }
    out << "  floor: the same platform calls with the lines of one initialisation written bare between them,\n"
        << "  each with one write and one flush, or one debugger output call\n\n";
}

void PrintHostGoals(const Figures& figures, bool& bAllMet, std::ostream& out) {
    out << "Host build goals: KAVORI_InitializeProductInfo with " << kLargestSuite
        << " products; the goals are the installer's default, the first row\n";
    out << "  " << Left("trace state", 48) << Left("ratio to one read and scan", 28) << "growth " << kLargestSuite
        << "/" << kGrowthBase << "\n";
    for (TraceState state : kTraceStates) {
        size_t nState = StateIndex(state);
        double dRatio = figures.aToReadAndScan[nState][kLargest];
        // Time for 127 products over time for 16 in the same state: 8 ms against 1 ms gives 8.0x,
        // within the limit of 9.
        double dGrowth = figures.aInitialize[nState][kLargest] / figures.aInitialize[nState][kGrowthBaseIndex];
        out << "  " << Left(StateTitle(state), 48) << Left(Times(dRatio, 1), 28) << Times(dGrowth, 1) << "\n";
        // Only this state is judged. The other rows are printed for information and do not touch
        // bAllMet.
        if (state == TraceState::DebuggerOutput) {
            out << "  " << Left("  goal", 48) << Left("<= " + Times(kHostMaxRatio, 0), 28)
                << "<= " << Times(kHostMaxGrowth, 0) << "\n";
            out << "  " << Left("", 48) << Left(Verdict(dRatio <= kHostMaxRatio, bAllMet), 28)
                << Verdict(dGrowth <= kHostMaxGrowth, bAllMet) << "\n";
        }
    }
    // aFileLooks holds the time of all the looks for one suite, not of a single look, so it can be
    // set directly against the one read and scan.
    double dLooks = figures.aFileLooks[kLargest];
    out << "  for comparison: one look at the file for each platform call, as the platform calls make\n"
        << "  outside a call of the library (inside one, each file is looked at once): " << Fixed(dLooks * 1e3, 3)
        << " ms, " << Times(dLooks / figures.aReadAndScan[kLargest], 1) << " the read and scan\n\n";
}

void PrintMemoryCalls(const Figures& figures, std::ostream& out) {
    out << "Get and Set in memory, microseconds per call\n";
    out << "  " << Left("call", 30) << "debugger output     log file      notrace\n";
    for (size_t nCall = 0; nCall < kMemoryCallCount; ++nCall) {
        out << "  " << Left(MemoryCallName(nCall), 30);
        const size_t acchWidths[] = {15, 13, 13};
        // Seconds become microseconds here, with two decimals because one call is short.
        for (size_t nState = 0; nState < kStateCount; ++nState) {
            out << Padded(Fixed(figures.aMemoryCalls[nCall][nState] * 1e6, 2), acchWidths[nState]);
        }
        out << "\n";
    }
    out << "\n";
}

void PrintTraceLines(const Figures& figures, std::ostream& out) {
    out << "Trace lines per second\n";
    out << "  " << Left("output", 18) << Left("through kavori", 17) << Left("bare, same bytes", 19) << "ratio\n";
    struct Row {
        const char* pchName;
        double dLibrary;
        double dBare;
    };
    // The fields hold seconds per line, so the rate is the reciprocal, and the ratio divides times
    // rather than rates. With 2 microseconds through the library and 1 bare, the rows show 500000
    // and 1000000 lines and 2.00x. The figures must have been filled in, as their initial value is
    // 0.
    const Row rows[] = {{"log file", figures.dLogLine, figures.dBareLogLine},
                        {"debugger output", figures.dDebuggerLine, figures.dBareDebuggerLine}};
    for (const Row& row : rows) {
        out << "  " << Left(row.pchName, 18) << Left(Fixed(1.0 / row.dLibrary, 0), 17)
            << Left(Fixed(1.0 / row.dBare, 0), 19) << Times(row.dLibrary / row.dBare, 2) << "\n";
    }
    out << "  (bare: one write and one flush per line to a stream, or one debugger output call per line)\n\n";
}

}  // namespace

// A linear search is enough for so short a list. A state not in kTraceStates would give 0, the
// place of the debugger output.
size_t StateIndex(TraceState state) {
    for (size_t n = 0; n < kStateCount; ++n) {
        if (kTraceStates[n] == state) {
            return n;
        }
    }
    return 0;
}

// These names also form the benchmark names in the host build, so they must differ from one
// another.
const char* MemoryCallName(size_t nCall) {
    switch (nCall) {
        case kGetGeneral:
            return "KAVORI_GetGeneralSetting";
        case kSetGeneral:
            return "KAVORI_SetGeneralSetting";
        case kGetProduct:
            return "KAVORI_GetProductSetting";
        case kSetProduct:
            return "KAVORI_SetProductSetting";
        default:
            return "";
    }
}

// Needs the raw figures first, with nonzero times for the platform calls and for the read and scan
// of each size. The floors use the largest suite alone: 6 ms with lines against 4 ms without gives
// 1.5.
void RatiosOfFigures(Figures& figures) {
    double dCalls = figures.aPlatformCalls[kLargest];
    figures.aFloorToPlatformCalls[StateIndex(TraceState::DebuggerOutput)] = figures.dCallsWithDebuggerLines / dCalls;
    figures.aFloorToPlatformCalls[StateIndex(TraceState::LogFile)] = figures.dCallsWithLogLines / dCalls;
    // Without a trace there are no lines to add, so the floor is the platform calls themselves.
    figures.aFloorToPlatformCalls[StateIndex(TraceState::NoTrace)] = 1.0;
    for (size_t nState = 0; nState < kStateCount; ++nState) {
        for (size_t nSize = 0; nSize < kSizeCount; ++nSize) {
            figures.aToPlatformCalls[nState][nSize] =
                figures.aInitialize[nState][nSize] / figures.aPlatformCalls[nSize];
            figures.aToReadAndScan[nState][nSize] = figures.aInitialize[nState][nSize] / figures.aReadAndScan[nSize];
        }
    }
}

bool PrintTables(const Figures& figures, std::ostream& out) {
    // Starts as true, and only the goal table of the build that ran can lower it.
    bool bAllMet = true;
    out << "\nkavori benchmark, " << kBuildName << "\n";
    out << "Suites of 1 to " << kLargestSuite
        << " products, every product section with every key of its table, files last changed long ago\n\n";
    PrintInitialisation(figures, out);
    // Each build is judged by its own goals; the other build's ratios would
    // mean nothing against them.
    if (kWindowsBuild) {
        PrintWindowsGoals(figures, bAllMet, out);
    } else {
        PrintHostGoals(figures, bAllMet, out);
    }
    PrintMemoryCalls(figures, out);
    PrintTraceLines(figures, out);
    return bAllMet;
}

}  // namespace bench
