// make bench, windows build: Google Benchmark is not built for MinGW, so this
// small harness times the same figures and prints the same tables. The figures
// are measured in rounds, one batch of each figure per round, so that a change
// in the machine's load falls on all of them alike: each figure is the median
// of its batches, each ratio the median of its rounds' ratios.
#include "bench_suite.h"
#include "bench_tables.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

// Long enough for the clock; a slower operation makes a batch of one call.
constexpr double kBatchSeconds = 0.2;
constexpr int kRounds = 9;

double SecondsSince(Clock::time_point tStart) {
    return std::chrono::duration<double>(Clock::now() - tStart).count();
}

struct Figure {
    Figure(size_t nGroupIn, std::string strNameIn, std::function<double(long)> fnBatchIn, double* pdResultIn)
        : nGroup(nGroupIn), strName(std::move(strNameIn)), fnBatch(std::move(fnBatchIn)), pdResult(pdResultIn) {}

    // Figures compared with each other are measured one after another in each round.
    size_t nGroup;
    std::string strName;
    // Sets up what the calls need (a library in its trace state, say), makes
    // nCalls calls and returns the seconds they took, set-up left out.
    std::function<double(long nCalls)> fnBatch;
    double* pdResult;
    long nCalls = 0;
    std::vector<double> aPerCall;
};

template <typename Operation>
double TimeCalls(long nCalls, Operation fnOperation) {
    Clock::time_point tStart = Clock::now();
    for (long n = 0; n < nCalls; ++n) {
        fnOperation();
    }
    return SecondsSince(tStart);
}

double Median(std::vector<double> aValues) {
    std::sort(aValues.begin(), aValues.end());
    return aValues[aValues.size() / 2];
}

// The median of the rounds' ratios: the two batches of a round ran close in time.
double MedianRatio(const Figure& numerator, const Figure& denominator) {
    std::vector<double> aRatios;
    for (size_t n = 0; n < numerator.aPerCall.size(); ++n) {
        aRatios.push_back(numerator.aPerCall[n] / denominator.aPerCall[n]);
    }
    return Median(aRatios);
}

void Run(std::vector<Figure>& aFigures) {
    for (Figure& figure : aFigures) {
        // The first call warms up and tells how many calls fill a batch.
        double dOnce = std::max(figure.fnBatch(1), 1e-9);
        figure.nCalls = static_cast<long>(std::max(1.0, kBatchSeconds / dOnce));
    }
    std::vector<std::vector<size_t>> aGroups;
    for (size_t nFigure = 0; nFigure < aFigures.size(); ++nFigure) {
        size_t nGroup = aFigures[nFigure].nGroup;
        if (aGroups.size() <= nGroup) {
            aGroups.resize(nGroup + 1);
        }
        aGroups[nGroup].push_back(nFigure);
    }
    // Each round in an order of its own: what a batch leaves behind (a log the
    // system is still writing out, say) falls on a different figure each time.
    std::mt19937 random(20);
    for (int nRound = 0; nRound < kRounds; ++nRound) {
        std::shuffle(aGroups.begin(), aGroups.end(), random);
        for (std::vector<size_t>& anGroup : aGroups) {
            std::shuffle(anGroup.begin(), anGroup.end(), random);
            for (size_t nFigure : anGroup) {
                Figure& figure = aFigures[nFigure];
                figure.aPerCall.push_back(figure.fnBatch(figure.nCalls) / static_cast<double>(figure.nCalls));
            }
        }
    }
    for (Figure& figure : aFigures) {
        *figure.pdResult = Median(figure.aPerCall);
        auto range = std::minmax_element(figure.aPerCall.begin(), figure.aPerCall.end());
        std::printf("%-40s %14.3f us  median of %d batches of %ld, from %.3f to %.3f\n", figure.strName.c_str(),
                    *figure.pdResult * 1e6, kRounds, figure.nCalls, *range.first * 1e6, *range.second * 1e6);
    }
}

}  // namespace

// With an argument, only the figures whose names contain it, and no tables.
int RunBenchmark(int argc, char** argv) {
    const char* pchFilter = argc > 1 ? argv[1] : nullptr;
    TempDir dir;
    std::vector<std::unique_ptr<Suite>> apSuites;
    for (int nProducts : kProductCounts) {
        apSuites.push_back(std::make_unique<Suite>(dir, nProducts));
    }
    LetFilesSettle();

    // The bare lines are the ones a traced call writes to the log.
    std::string strLogLines;
    {
        TracedLibrary library(TraceState::LogFile);
        TraceCall(library.Library());
        strLogLines = LastTraceLines();
    }
    BareLines bareLines(dir, strLogLines);

    // Groups: one for each suite size, one for each call in memory, one for the lines.
    constexpr size_t kTraceGroup = kSizeCount + kMemoryCallCount;

    Figures figures;
    std::vector<Figure> aFigures;
    size_t anInitialize[kStateCount][kSizeCount];
    size_t anPlatformCalls[kSizeCount];
    size_t anReadAndScan[kSizeCount];
    for (size_t nSize = 0; nSize < kSizeCount; ++nSize) {
        const Suite* pSuite = apSuites[nSize].get();
        std::string strProducts = std::to_string(pSuite->Products());
        int nLooks = PlatformCalls(*pSuite);
        for (size_t nState = 0; nState < kStateCount; ++nState) {
            TraceState state = kTraceStates[nState];
            anInitialize[nState][nSize] = aFigures.size();
            aFigures.emplace_back(
                nSize, std::string("initialize/") + StateName(state) + "/" + strProducts,
                [pSuite, state](long nCalls) {
                    TracedLibrary library(state);
                    return TimeCalls(nCalls, [&] { library.Initialize(*pSuite); });
                },
                &figures.aInitialize[nState][nSize]);
        }
        anPlatformCalls[nSize] = aFigures.size();
        aFigures.emplace_back(
            nSize, "platform_calls/" + strProducts,
            [pSuite](long nCalls) { return TimeCalls(nCalls, [&] { PlatformCalls(*pSuite); }); },
            &figures.aPlatformCalls[nSize]);
        anReadAndScan[nSize] = aFigures.size();
        aFigures.emplace_back(
            nSize, "read_and_scan/" + strProducts,
            [pSuite](long nCalls) { return TimeCalls(nCalls, [&] { ReadAndScan(*pSuite); }); },
            &figures.aReadAndScan[nSize]);
        aFigures.emplace_back(
            nSize, "file_looks/" + strProducts,
            [pSuite, nLooks](long nCalls) { return TimeCalls(nCalls, [&] { FileLooks(*pSuite, nLooks); }); },
            &figures.aFileLooks[nSize]);
    }

    InitialisationLines initialisationLines(dir, *apSuites.back());
    InitialisationLines* pLines = &initialisationLines;
    size_t nWithLogLines = aFigures.size();
    aFigures.emplace_back(
        kSizeCount - 1, "platform_calls_with_lines/log_file",
        [pLines](long nCalls) { return TimeCalls(nCalls, [&] { pLines->PlatformCallsWithFileLines(); }); },
        &figures.dCallsWithLogLines);
    size_t nWithDebuggerLines = aFigures.size();
    aFigures.emplace_back(
        kSizeCount - 1, "platform_calls_with_lines/debugger_output",
        [pLines](long nCalls) { return TimeCalls(nCalls, [&] { pLines->PlatformCallsWithDebuggerLines(); }); },
        &figures.dCallsWithDebuggerLines);

    using MemoryFunction = void (*)(KavoriLibrary&);
    const MemoryFunction apfnMemory[kMemoryCallCount] = {GetGeneral, SetGeneral, GetProduct, SetProduct};
    const Suite* pSmall = apSuites[1].get();
    for (size_t nCall = 0; nCall < kMemoryCallCount; ++nCall) {
        for (size_t nState = 0; nState < kStateCount; ++nState) {
            TraceState state = kTraceStates[nState];
            MemoryFunction pfn = apfnMemory[nCall];
            aFigures.emplace_back(
                kSizeCount + nCall, std::string(MemoryCallName(nCall)) + "/" + StateName(state),
                [pSmall, state, pfn](long nCalls) {
                    TracedLibrary library(state);
                    library.Initialize(*pSmall);
                    return TimeCalls(nCalls, [&] { pfn(library.Library()); });
                },
                &figures.aMemoryCalls[nCall][nState]);
        }
    }

    const std::pair<TraceState, double*> traceLines[] = {{TraceState::LogFile, &figures.dLogLine},
                                                         {TraceState::DebuggerOutput, &figures.dDebuggerLine}};
    for (const auto& trace : traceLines) {
        TraceState state = trace.first;
        aFigures.emplace_back(
            kTraceGroup, std::string("trace_call/") + StateName(state),
            [state](long nCalls) {
                TracedLibrary library(state);
                return TimeCalls(nCalls, [&] { TraceCall(library.Library()); });
            },
            trace.second);
    }
    BareLines* pBare = &bareLines;
    aFigures.emplace_back(
        kTraceGroup, "bare_lines/log_file",
        [pBare](long nCalls) { return TimeCalls(nCalls, [&] { pBare->WriteToFile(); }); }, &figures.dBareLogLine);
    aFigures.emplace_back(
        kTraceGroup, "bare_lines/debugger_output",
        [pBare](long nCalls) { return TimeCalls(nCalls, [&] { pBare->WriteToDebugger(); }); },
        &figures.dBareDebuggerLine);

    if (pchFilter != nullptr) {
        std::vector<Figure> aChosen;
        for (Figure& figure : aFigures) {
            if (figure.strName.find(pchFilter) != std::string::npos) {
                aChosen.push_back(std::move(figure));
            }
        }
        Run(aChosen);
        return 0;
    }
    Run(aFigures);
    RatiosOfFigures(figures);
    const Figure& largestCalls = aFigures[anPlatformCalls[kSizeCount - 1]];
    figures.aFloorToPlatformCalls[StateIndex(TraceState::LogFile)] = MedianRatio(aFigures[nWithLogLines], largestCalls);
    figures.aFloorToPlatformCalls[StateIndex(TraceState::DebuggerOutput)] =
        MedianRatio(aFigures[nWithDebuggerLines], largestCalls);
    for (size_t nState = 0; nState < kStateCount; ++nState) {
        for (size_t nSize = 0; nSize < kSizeCount; ++nSize) {
            const Figure& initialize = aFigures[anInitialize[nState][nSize]];
            figures.aToPlatformCalls[nState][nSize] = MedianRatio(initialize, aFigures[anPlatformCalls[nSize]]);
            figures.aToReadAndScan[nState][nSize] = MedianRatio(initialize, aFigures[anReadAndScan[nSize]]);
        }
    }
    // A traced call and a bare batch both hold kLinesPerTraceCall lines.
    for (double* pdLine :
         {&figures.dLogLine, &figures.dDebuggerLine, &figures.dBareLogLine, &figures.dBareDebuggerLine}) {
        *pdLine /= kLinesPerTraceCall;
    }
    PrintTables(figures, std::cout);
    return 0;
}

int main(int argc, char** argv) {
    try {
        return RunBenchmark(argc, argv);
    } catch (const bench::Failure& failure) {
        std::cerr << "kavori bench: " << failure.what() << "\n";
        return 1;
    }
}
