// make bench, host build: Google Benchmark runs every figure, then the tables
// are printed from the figures of this one run.
#include "bench_suite.h"
#include "bench_tables.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

using namespace bench;

// Keeps each benchmark's time per iteration, in seconds, by name; the median
// of the repetitions when there are several.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // The library calls this as results come in. The figures are stored first, and the runs then
    // go on to the base class, which prints the usual console output.
    void ReportRuns(const std::vector<Run>& aRuns) override {
        for (const Run& run : aRuns) {
            // Several repetitions also yield aggregates such as the mean and the deviation; of
            // these only the median is kept. With a single repetition there is no aggregate, and
            // the plain iteration run supplies the figure.
            bool bMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || bMedian) {
                std::string strName = run.run_name.function_name;
                // A median replaces whatever is stored, while a plain run never replaces a median,
                // so the order in which runs arrive does not matter.
                if (bMedian || mapSeconds.count(strName) == 0 || !mapMedian[strName]) {
                    // The adjusted time is in the unit of the run, so it is divided by the units
                    // in a second: 250 microseconds / 1e6 = 0.00025 seconds.
                    mapSeconds[strName] = run.GetAdjustedRealTime() / Multiplier(run.time_unit);
                    mapMedian[strName] = bMedian;
                }
            }
        }
        ConsoleReporter::ReportRuns(aRuns);
    }

    // Stops the run for an unknown name. Returning 0 instead would later become a divisor in the
    // ratios.
    double Seconds(const std::string& strName) const {
        auto it = mapSeconds.find(strName);
        if (it == mapSeconds.end()) {
            Fail("no figure for " + strName);
        }
        return it->second;
    }

private:
    static double Multiplier(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond:
                return 1e9;
            case benchmark::kMicrosecond:
                return 1e6;
            case benchmark::kMillisecond:
                return 1e3;
            default:
                return 1;
        }
    }

    std::map<std::string, double> mapSeconds;
    std::map<std::string, bool> mapMedian;
};

// Registration and lookup both build the name here, for example "initialize/log_file/16", so the
// two cannot drift apart.
std::string InitName(TraceState state, int nProducts) {
    return std::string("initialize/") + StateName(state) + "/" + std::to_string(nProducts);
}

std::string MemoryName(size_t nCall, TraceState state) {
    return std::string(MemoryCallName(nCall)) + "/" + StateName(state);
}

// A benchmark per figure; the name alone identifies it, so that every figure is one entry.
size_t g_nRegistered = 0;

// The library may call a body several times, for its trial runs and for the repetitions. What
// stands before the loop over state is repeated with each call but is not timed.
void Register(const std::string& strName, std::function<void(benchmark::State&)> fnBody) {
    ++g_nRegistered;
    benchmark::RegisterBenchmark(strName.c_str(), [fnBody](benchmark::State& state) {
        fnBody(state);
    })->Unit(benchmark::kMicrosecond);
}

// ---- big files --------------------------------------------------------------
// One write to a big file against what a write cannot do without: one read of
// the whole file and one write of it to a new file, flushed to the disk.

struct BigFile {
    const char* pchName;
    std::string strPath;
};

std::string BigFileText(const char* pchName) {
    if (std::string(pchName) == "keys_50mb") {
        // 500,000 keys of 100 bytes a line.
        std::string strText = "[S]\r\n";
        char szLine[128];
        for (int n = 0; n < 500000; ++n) {
            std::snprintf(szLine, sizeof(szLine), "key%07d=%088d\r\n", n, n);
            strText += szLine;
        }
        return strText;
    }
    // Ten million line ends.
    return "[S]\r\nkey=0\r\n" + std::string(10 * 1024 * 1024, '\r');
}

void WriteWholeFlushed(const std::string& strPath, const std::string& strText) {
    int fd = open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, strText.data(), strText.size()) != static_cast<ssize_t>(strText.size()) || fsync(fd) != 0) {
        Fail("cannot write " + strPath);
    }
    close(fd);
}

std::string ReadWholeFile(const std::string& strPath) {
    int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail("cannot open " + strPath);
    }
    std::string strText;
    char achChunk[65536];
    ssize_t cbRead;
    while ((cbRead = read(fd, achChunk, sizeof(achChunk))) > 0) {
        strText.append(achChunk, static_cast<size_t>(cbRead));
    }
    close(fd);
    return strText;
}

const char* const kBigFiles[] = {"keys_50mb", "line_ends_10mb"};
const size_t kBigFileCount = sizeof(kBigFiles) / sizeof(kBigFiles[0]);

void PrintBigFiles(const std::vector<double>& adWrite, const std::vector<double>& adReadWrite, std::ostream& out) {
    out << "\nBig files: one WritePrivateProfileStringA against one read and one flushed write of the file\n";
    out << "  file             write (ms)  read and write (ms)  ratio\n";
    for (size_t n = 0; n < kBigFileCount; ++n) {
        char szRow[160];
        std::snprintf(szRow, sizeof(szRow), "  %-15s  %10.1f  %19.1f  %4.2fx\n", kBigFiles[n], adWrite[n] * 1e3,
                      adReadWrite[n] * 1e3, adWrite[n] / adReadWrite[n]);
        out << szRow;
    }
}

}  // namespace

int RunBenchmark(int argc, char** argv) {
    TempDir dir;
    TempDir windowsDir;
    // The log of the log-file state goes to a folder of the run's own; the debugger output is discarded.
    ScopedEnvironment windowsVariable("KAVORI_WINDOWS_DIR", windowsDir.Path().c_str());
    ScopedEnvironment debugOutput("KAVORI_DEBUG_OUTPUT", nullptr);
    std::vector<std::unique_ptr<Suite>> apSuites;
    for (int nProducts : kProductCounts) {
        apSuites.push_back(std::make_unique<Suite>(dir, nProducts));
    }
    LetFilesSettle();

    for (size_t nSize = 0; nSize < kSizeCount; ++nSize) {
        const Suite* pSuite = apSuites[nSize].get();
        for (TraceState traceState : kTraceStates) {
            Register(InitName(traceState, pSuite->Products()), [pSuite, traceState](benchmark::State& state) {
                TracedLibrary library(traceState);
                for (auto _ : state) {
                    library.Initialize(*pSuite);
                }
            });
        }
        Register("platform_calls/" + std::to_string(pSuite->Products()), [pSuite](benchmark::State& state) {
            for (auto _ : state) {
                PlatformCalls(*pSuite);
            }
        });
        Register("read_and_scan/" + std::to_string(pSuite->Products()), [pSuite](benchmark::State& state) {
            for (auto _ : state) {
                ReadAndScan(*pSuite);
            }
        });
        int nLooks = PlatformCalls(*pSuite);
        Register("file_looks/" + std::to_string(pSuite->Products()), [pSuite, nLooks](benchmark::State& state) {
            for (auto _ : state) {
                FileLooks(*pSuite, nLooks);
            }
        });
    }

    InitialisationLines initialisationLines(dir, *apSuites.back());
    InitialisationLines* pLines = &initialisationLines;
    Register("platform_calls_with_lines/log_file", [pLines](benchmark::State& state) {
        for (auto _ : state) {
            pLines->PlatformCallsWithFileLines();
        }
    });
    Register("platform_calls_with_lines/debugger_output", [pLines](benchmark::State& state) {
        for (auto _ : state) {
            pLines->PlatformCallsWithDebuggerLines();
        }
    });

    const Suite* pSmall = apSuites[1].get();
    using MemoryFunction = void (*)(KavoriLibrary&);
    const MemoryFunction apfnMemory[kMemoryCallCount] = {GetGeneral, SetGeneral, GetProduct, SetProduct};
    for (size_t nCall = 0; nCall < kMemoryCallCount; ++nCall) {
        for (TraceState traceState : kTraceStates) {
            MemoryFunction pfn = apfnMemory[nCall];
            Register(MemoryName(nCall, traceState), [pSmall, traceState, pfn](benchmark::State& state) {
                TracedLibrary library(traceState);
                library.Initialize(*pSmall);
                for (auto _ : state) {
                    pfn(library.Library());
                }
            });
        }
    }

    // The bare lines are the ones a traced call writes to the log.
    std::string strLogLines;
    {
        TracedLibrary library(TraceState::LogFile);
        TraceCall(library.Library());
        strLogLines = LastTraceLines();
    }
    Register("trace_lines/log_file", [](benchmark::State& state) {
        TracedLibrary library(TraceState::LogFile);
        for (auto _ : state) {
            TraceCall(library.Library());
        }
    });
    Register("trace_lines/debugger_output", [](benchmark::State& state) {
        TracedLibrary library(TraceState::DebuggerOutput);
        for (auto _ : state) {
            TraceCall(library.Library());
        }
    });
    Register("bare_lines/log_file", [&dir, &strLogLines](benchmark::State& state) {
        BareLines lines(dir, strLogLines);
        for (auto _ : state) {
            lines.WriteToFile();
        }
    });
    Register("bare_lines/debugger_output", [&dir, &strLogLines](benchmark::State& state) {
        BareLines lines(dir, strLogLines);
        for (auto _ : state) {
            lines.WriteToDebugger();
        }
    });

    std::vector<BigFile> aBigFiles;
    for (const char* pchName : kBigFiles) {
        aBigFiles.push_back(BigFile{pchName, dir.File(std::string(pchName) + ".ini")});
        WriteWholeFlushed(aBigFiles.back().strPath, BigFileText(pchName));
    }
    for (const BigFile& file : aBigFiles) {
        const std::string* pstrPath = &file.strPath;
        // Each write changes the file, also the first of each repetition: the value counts the writes.
        Register(std::string("big_file_write/") + file.pchName, [pstrPath](benchmark::State& state) {
            static unsigned long s_nWrites = 0;
            for (auto _ : state) {
                std::string strValue = "write " + std::to_string(++s_nWrites);
                if (!WritePrivateProfileStringA("S", "key0000001", strValue.c_str(), pstrPath->c_str())) {
                    Fail("cannot write " + *pstrPath);
                }
            }
        });
        Register(std::string("big_file_read_and_write/") + file.pchName, [pstrPath](benchmark::State& state) {
            for (auto _ : state) {
                WriteWholeFlushed(*pstrPath + ".copy", ReadWholeFile(*pstrPath));
            }
        });
    }

    // Repetitions in a random order, so that a change in the machine's load
    // falls on every figure alike; each figure is the median. Later arguments win.
    std::vector<char*> apchArguments = {argv[0]};
    std::string astrDefaults[] = {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                                  "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.1"};
    for (std::string& strDefault : astrDefaults) {
        apchArguments.push_back(&strDefault[0]);
    }
    apchArguments.insert(apchArguments.end(), argv + 1, argv + argc);
    int nArguments = static_cast<int>(apchArguments.size());
    benchmark::Initialize(&nArguments, apchArguments.data());
    if (benchmark::ReportUnrecognizedArguments(nArguments, apchArguments.data())) {
        return 2;
    }
    CollectingReporter reporter;
    size_t nMeasured = benchmark::RunSpecifiedBenchmarks(&reporter);
    if (nMeasured != g_nRegistered) {
        std::cout << "Not every figure was measured: the tables need a run without a filter.\n";
        return 0;
    }

    Figures figures;
    for (size_t nSize = 0; nSize < kSizeCount; ++nSize) {
        int nProducts = kProductCounts[nSize];
        for (size_t nState = 0; nState < kStateCount; ++nState) {
            figures.aInitialize[nState][nSize] = reporter.Seconds(InitName(kTraceStates[nState], nProducts));
        }
        figures.aPlatformCalls[nSize] = reporter.Seconds("platform_calls/" + std::to_string(nProducts));
        figures.aReadAndScan[nSize] = reporter.Seconds("read_and_scan/" + std::to_string(nProducts));
        figures.aFileLooks[nSize] = reporter.Seconds("file_looks/" + std::to_string(nProducts));
    }
    for (size_t nCall = 0; nCall < kMemoryCallCount; ++nCall) {
        for (size_t nState = 0; nState < kStateCount; ++nState) {
            figures.aMemoryCalls[nCall][nState] = reporter.Seconds(MemoryName(nCall, kTraceStates[nState]));
        }
    }
    figures.dLogLine = reporter.Seconds("trace_lines/log_file") / kLinesPerTraceCall;
    figures.dDebuggerLine = reporter.Seconds("trace_lines/debugger_output") / kLinesPerTraceCall;
    figures.dBareLogLine = reporter.Seconds("bare_lines/log_file") / kLinesPerTraceCall;
    figures.dBareDebuggerLine = reporter.Seconds("bare_lines/debugger_output") / kLinesPerTraceCall;
    figures.dCallsWithLogLines = reporter.Seconds("platform_calls_with_lines/log_file");
    figures.dCallsWithDebuggerLines = reporter.Seconds("platform_calls_with_lines/debugger_output");
    RatiosOfFigures(figures);
    PrintTables(figures, std::cout);
    std::vector<double> adWrite;
    std::vector<double> adReadWrite;
    for (const char* pchName : kBigFiles) {
        adWrite.push_back(reporter.Seconds(std::string("big_file_write/") + pchName));
        adReadWrite.push_back(reporter.Seconds(std::string("big_file_read_and_write/") + pchName));
    }
    PrintBigFiles(adWrite, adReadWrite, std::cout);
    return 0;
}

int main(int argc, char** argv) {
    // Catching the failure here makes sure the stack is unwound, so the destructors in
    // RunBenchmark run; an exception nobody catches may end the program without that.
    try {
        return RunBenchmark(argc, argv);
    } catch (const bench::Failure& failure) {
        std::cerr << "kavori bench: " << failure.what() << "\n";
        return 1;
    }
}
