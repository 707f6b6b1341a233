// The figures of one benchmark run and the tables they are printed in, with
// the goals each build is held to.
#pragma once

#include "bench_suite.h"

#include <cstddef>
#include <ostream>

namespace bench {

constexpr size_t kStateCount = sizeof(kTraceStates) / sizeof(kTraceStates[0]);
constexpr size_t kSizeCount = sizeof(kProductCounts) / sizeof(kProductCounts[0]);

enum MemoryCall : size_t { kGetGeneral, kSetGeneral, kGetProduct, kSetProduct, kMemoryCallCount };

// Seconds per operation, all measured in one run.
struct Figures {
    double aInitialize[kStateCount][kSizeCount] = {};
    double aPlatformCalls[kSizeCount] = {};
    double aReadAndScan[kSizeCount] = {};
    double aFileLooks[kSizeCount] = {};
    // The initialisation against the platform calls and against one read and
    // scan; a harness that measures in rounds takes the median of each round's ratio.
    double aToPlatformCalls[kStateCount][kSizeCount] = {};
    double aToReadAndScan[kStateCount][kSizeCount] = {};
    // The largest suite's platform calls with an initialisation's lines
    // written bare between them (InitialisationLines), and against the calls alone.
    double dCallsWithLogLines = 0;
    double dCallsWithDebuggerLines = 0;
    double aFloorToPlatformCalls[kStateCount] = {};
    double aMemoryCalls[kMemoryCallCount][kStateCount] = {};
    // Per line: through the library, and the same bytes written bare.
    double dLogLine = 0;
    double dBareLogLine = 0;
    double dDebuggerLine = 0;
    double dBareDebuggerLine = 0;
};

const char* MemoryCallName(size_t nCall);
// A trace state's place in kTraceStates and in the figures.
size_t StateIndex(TraceState state);

// The ratios from the figures themselves.
void RatiosOfFigures(Figures& figures);

// Every table; the goals of the build that ran are marked met or not.
// True when every goal of that build is met.
bool PrintTables(const Figures& figures, std::ostream& out);

}  // namespace bench
