// The trace log. All of its state is constant-initialised: the root scope is
// built during load, among other process-wide objects, and may print before
// or after any of them.
#include "trace/trace_log.h"

#include "kavori_version.h"
#include "platform/unique_handle.h"
#include "text/bounded_copy.h"
#include "trace/trace_config.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#endif

namespace {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

constexpr size_t kBaseNameSize = 256;
// A log larger than this is started anew; one of exactly this size is kept.
constexpr DWORD kMaxLogSize = 0x100000;
// The version printed in the banner.
constexpr int kVersionMajor = KAVORI_VERSION_MAJOR;
constexpr int kVersionMinor = KAVORI_VERSION_MINOR;
constexpr int kVersionBuild = KAVORI_VERSION_BUILD;

// Room for the columns of a line, each with a terminator: "3\t", a thread id of
// eight digits and a tab, the date column, and a tick count of eight digits and a tab.
constexpr size_t kLevelColumnSize = 3;
constexpr size_t kHexColumnSize = 10;
constexpr size_t kColumnsSize = kLevelColumnSize + kHexColumnSize + TraceLog::kDateColumnSize + kHexColumnSize;
// A whole line: the columns, an indentation of at most a line, and the message.
constexpr size_t kOutputLineSize = kColumnsSize + (TraceLog::kLineSize - 1) + TraceLog::kLineSize;

// The streams are plain pointers that Close shuts when the root scope closes.
// An owner would give the state a destructor, registered when this file is
// initialised, in an order that the other files' objects do not share: at
// unload it could close the files before the detach line is printed.
struct TraceState {
    TraceOptions options;
    bool bOutputOn;
    long long tLastConfigRead;
    FILE* pOutputFile;
    // The name the output file was opened with, before the directory rule.
    char szOutputFileName[TraceLog::kPathSize];
    bool bOptionsEchoed;
    // The configuration file is opened by this name at every reading: an
    // editor may have put a new file in its place since the last one.
    bool bConfigNamed;
    char szConfigName[TraceLog::kPathSize];
    // The configuration reader's line, and the output line assembled whole.
    char szLine[kOutputLineSize];
    bool bLockCreated;
    CRITICAL_SECTION lock;
    long long (*pfnNow)();
    // The date column of the second tDateColumn, while bDateColumnKept.
    bool bDateColumnKept;
    long long tDateColumn;
    char szDateColumn[TraceLog::kDateColumnSize];
    // How the output file was opened: its lines are written past the runtime's
    // stream (see WriteText), which must then do what the mode asks for.
    bool bOutputBinary;
    bool bOutputAppends;
    // A "tf" line of the reading under way named the configuration file; and
    // whether that has been said since the line appeared.
    bool bConfigNamedAsOutput;
    bool bConfigRefusalShown;
    char szRefusedName[TraceLog::kPathSize];
};

// Being constexpr proves that the state needs no code to be initialised.
constexpr TraceState kLoadState = {
    kLoadOptions, true,    0,     nullptr, {}, false, false, {},    {},    false,
    {},           nullptr, false, 0,       {}, false, false, false, false, {},
};
TraceState g_state = kLoadState;

// Set while the configuration is read: a line printed then must not start
// another reading.
std::atomic<bool> g_bReadingConfig{false};

// Whatever changes what would be written: the options, the output, the clock.
void ForgetQuiet() {
    trace_detail::g_bQuietCall.store(false, std::memory_order_relaxed);
}

// The calendar time in seconds. The Windows runtime's time() asks for the time
// zone on every call, which costs more than writing a line; the system clock
// it reads is this one, counted from 1601 in 100 ns steps.
long long CalendarSeconds() {
#ifdef _WIN32
    constexpr unsigned long long kStepsPerSecond = 10000000ULL;
    constexpr unsigned long long kSecondsFrom1601To1970 = 11644473600ULL;
    FILETIME ftNow;
    GetSystemTimeAsFileTime(&ftNow);
    unsigned long long qwSteps = (static_cast<unsigned long long>(ftNow.dwHighDateTime) << 32) | ftNow.dwLowDateTime;
    return static_cast<long long>(qwSteps / kStepsPerSecond - kSecondsFrom1601To1970);
#else
    return static_cast<long long>(std::time(nullptr));
#endif
}

long long NowSeconds() {
    return g_state.pfnNow != nullptr ? g_state.pfnNow() : CalendarSeconds();
}

// Taking the lock creates it first when it is absent.
class TraceLock {
public:
    TraceLock() {
        if (!g_state.bLockCreated) {
            TraceLog::CreateLock();
        }
        EnterCriticalSection(&g_state.lock);
    }
    ~TraceLock() { LeaveCriticalSection(&g_state.lock); }
    TraceLock(const TraceLock&) = delete;
    TraceLock& operator=(const TraceLock&) = delete;
};

const char* LevelColumn(DWORD dwPrintLevel) {
    switch (dwPrintLevel) {
        case kPrintError:
            return "3\t";
        case kPrintWarning:
            return "2\t";
        case kPrintInfo:
            return "1\t";
        default:
            return "0\t";
    }
}

#ifdef _WIN32
// Under the stream's mode: a text stream ends its lines with CR LF, and an
// appending one writes at the end as it is now, whoever else wrote there.
void WriteToOutputHandle(const char* pchText, size_t cchText) {
    HANDLE hFile = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(g_state.pOutputFile)));
    if (hFile == INVALID_HANDLE_VALUE) {
        return;
    }
    // Every LF may become CR LF.
    char szTranslated[2 * kOutputLineSize];
    if (!g_state.bOutputBinary && cchText <= kOutputLineSize) {
        size_t cchTranslated = 0;
        for (size_t n = 0; n < cchText; ++n) {
            if (pchText[n] == '\n') {
                szTranslated[cchTranslated++] = '\r';
            }
            szTranslated[cchTranslated++] = pchText[n];
        }
        pchText = szTranslated;
        cchText = cchTranslated;
    }
    if (g_state.bOutputAppends) {
        SetFilePointer(hFile, 0, nullptr, FILE_END);
    }
    DWORD cbWritten = 0;
    WriteFile(hFile, pchText, static_cast<DWORD>(cchText), &cbWritten, nullptr);
}
#endif

// One output call per line: a debugger output call costs far more than the
// line's formatting, and so does each flush. On Windows the line goes to the
// file's handle: the runtime's write and flush cost a fifth more than the
// system call alone, and the line is in the file as soon as it returns.
void WriteText(const char* pchText, size_t cchText) {
    if (g_state.pOutputFile != nullptr) {
#ifdef _WIN32
        WriteToOutputHandle(pchText, cchText);
#else
        std::fwrite(pchText, 1, cchText, g_state.pOutputFile);
        std::fflush(g_state.pOutputFile);
#endif
    } else {
        OutputDebugStringA(pchText);
    }
}

// The host's debugger output is discarded unless a file is named for it; on
// Windows a viewer may be listening to every line.
bool DebugOutputDiscarded() {
#ifdef _WIN32
    return false;
#else
    return IsDebugOutputDiscarded() != FALSE;
#endif
}

void WritePiece(const char* pchText) {
    WriteText(pchText, std::strlen(pchText));
}

// The line being assembled in the line buffer. Each piece ends at its first
// zero, as it did when every piece was an output of its own.
class OutputLine {
public:
    OutputLine() { g_state.szLine[0] = '\0'; }
    OutputLine(const OutputLine&) = delete;
    OutputLine& operator=(const OutputLine&) = delete;

    void Append(const char* pchPiece) {
        size_t cchPiece = std::strlen(pchPiece);
        std::memcpy(End(), pchPiece, cchPiece + 1);
        cchLine += cchPiece;
    }
    // Where the next piece is formatted, in place; Taken() then takes it in.
    // The buffer holds the widest columns, indentation and message.
    char* End() { return g_state.szLine + cchLine; }
    void Taken() { cchLine += std::strlen(End()); }
    void Write() const { WriteText(g_state.szLine, cchLine); }

private:
    size_t cchLine = 0;
};

bool IsSeparator(char ch) {
    return ch == '\\' || ch == '/';
}

// The path a name is opened under: a bare name lives in the directory of the
// executable. False when there is no name or the path does not fit, and for a
// bare name when the executable's own path cannot be had whole: the system
// would then take the name from the current directory, which the caller does
// not control.
bool ResolvePath(const char* pchName, char* pchPath) {
    size_t cchName = std::strlen(pchName);
    bool bDrive = pchName[0] != '\0' && pchName[1] == ':';
    bool bDirectory = std::strpbrk(pchName, "\\/") != nullptr;
    if (!bDrive && !bDirectory) {
        DWORD cchModule = GetModuleFileNameA(nullptr, pchPath, TraceLog::kPathSize);
        if (cchModule == 0 || cchModule >= TraceLog::kPathSize) {
            return false;
        }
        pchPath[cchModule] = '\0';
        size_t cchDirectory = 0;
        for (size_t i = 0; i < cchModule; ++i) {
            if (IsSeparator(pchPath[i])) {
                cchDirectory = i + 1;
            }
        }
        if (cchDirectory > 0) {
            if (cchDirectory + cchName >= TraceLog::kPathSize) {
                return false;
            }
            std::memcpy(pchPath + cchDirectory, pchName, cchName + 1);
            return true;
        }
    }
    if (cchName >= TraceLog::kPathSize) {
        return false;
    }
    std::memcpy(pchPath, pchName, cchName + 1);
    return true;
}

HANDLE OpenForReading(const char* pchPath) {
    return CreateFileA(pchPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool CanBeOpenedForReading(const char* pchPath) {
    UniqueFileHandle hFile(OpenForReading(pchPath));
    return static_cast<bool>(hFile);
}

// Closes one of the state's streams, if open.
void CloseStream(FILE*& pFile) {
    ForgetQuiet();
    if (pFile != nullptr) {
        std::fclose(pFile);
        pFile = nullptr;
    }
}

// "ts" always, then the columns that are on, as one piece without columns.
void WriteOptionsLine() {
    char szOptions[32];
    const TraceOptions& options = g_state.options;
    std::snprintf(szOptions, sizeof(szOptions), "ts %s%s%s\n", options.bShowThreadId ? "tid " : "",
                  options.bShowDateTime ? "dt " : "", options.bShowTickCount ? "tc " : "");
    WritePiece(szOptions);
}

void LocalTime(long long tNow, std::tm& tmLocal) {
    auto tValue = static_cast<std::time_t>(tNow);
#ifdef _WIN32
    // The system runtime keeps one result per thread; the lock is held here anyway.
    const std::tm* pLocal = std::localtime(&tValue);
    if (pLocal != nullptr) {
        tmLocal = *pLocal;
    }
#else
    localtime_r(&tValue, &tmLocal);
#endif
}

// Lines come many to a second, and the local time costs more than a line on
// some systems: the column is made once for each second.
const char* DateColumn(long long tNow) {
    if (!g_state.bDateColumnKept || g_state.tDateColumn != tNow) {
        std::tm tmLocal = {};
        LocalTime(tNow, tmLocal);
        TraceLog::FormatDateColumn(tmLocal, g_state.szDateColumn, TraceLog::kDateColumnSize);
        g_state.tDateColumn = tNow;
        g_state.bDateColumnKept = true;
    }
    return g_state.szDateColumn;
}

// Whether a message too long for the line ends with a line end: it is made
// again whole to see its last character. Without the memory for it, the
// format's own last character tells for every message the library prints.
KAVORI_PRINTF_FORMAT(2, 0) bool EndsWithLineEnd(size_t cchMessage, const char* pchFormat, va_list args) {
    std::unique_ptr<char[]> pchWhole(new (std::nothrow) char[cchMessage + 1]);
    if (!pchWhole) {
        size_t cchFormat = std::strlen(pchFormat);
        return cchFormat > 0 && pchFormat[cchFormat - 1] == '\n';
    }
    std::vsnprintf(pchWhole.get(), cchMessage + 1, pchFormat, args);
    return pchWhole[cchMessage - 1] == '\n';
}

// Whether two paths name one file that exists: by the file's identity, so
// that another spelling of the name (letter case, a short name, a link) is
// the same file too.
bool SameExistingFile(const char* pchFirst, const char* pchSecond) {
    const DWORD dwShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
    UniqueFileHandle hFirst(CreateFileA(pchFirst, GENERIC_READ, dwShare, nullptr, OPEN_EXISTING, 0, nullptr));
    UniqueFileHandle hSecond(CreateFileA(pchSecond, GENERIC_READ, dwShare, nullptr, OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION first = {};
    BY_HANDLE_FILE_INFORMATION second = {};
    if (!hFirst || !hSecond || !GetFileInformationByHandle(hFirst.get(), &first) ||
        !GetFileInformationByHandle(hSecond.get(), &second)) {
        return false;
    }
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

// A log larger than the limit is started anew.
void TrimLog(const char* pchLogPath) {
    UniqueFileHandle hLog(OpenForReading(pchLogPath));
    if (hLog) {
        DWORD dwSizeHigh = 0;
        DWORD dwSize = GetFileSize(hLog.get(), &dwSizeHigh);
        // Closed first: a file open here could not be deleted on Windows.
        hLog.reset();
        if (dwSize != INVALID_FILE_SIZE && (dwSizeHigh != 0 || dwSize > kMaxLogSize)) {
            DeleteFileA(pchLogPath);
        }
    }
}

// The log's path in a directory: false when it would not fit whole, as a
// path cut to fit would name another file.
bool LogPathIn(const char* pchDirectory, UINT cchDirectory, const char* pchBaseName, char* pchLogPath) {
    if (cchDirectory == 0 || cchDirectory >= TraceLog::kPathSize) {
        pchLogPath[0] = '\0';
        return false;
    }
    // The host joins with its own separator, the system with a backslash.
    const char szSeparator[2] = {IsSeparator(pchDirectory[cchDirectory - 1]) ? '\0' : kPathSeparator, '\0'};
    int cchLogPath =
        std::snprintf(pchLogPath, TraceLog::kPathSize, "%s%s%s.log", pchDirectory, szSeparator, pchBaseName);
    if (cchLogPath <= 0 || static_cast<size_t>(cchLogPath) >= TraceLog::kPathSize) {
        pchLogPath[0] = '\0';
        return false;
    }
    return true;
}

// Opens the log in the directory to be appended to, after the size rule.
bool OpenLogIn(const char* pchLogPath) {
    TrimLog(pchLogPath);
    TraceLog::SetOutputFile(pchLogPath, "a");
    return g_state.pOutputFile != nullptr;
}

// A "tf" line: the configuration file itself is refused, as writing there
// would destroy it.
void OutputFileFromConfig(const char* pchName, const char* pchMode) {
    // The file open already passed this test when it was opened: a reading
    // before every line need not look at both files again.
    bool bOpenAlready =
        g_state.pOutputFile != nullptr && pchName != nullptr && std::strcmp(pchName, g_state.szOutputFileName) == 0;
    char szPath[TraceLog::kPathSize];
    char szConfigPath[TraceLog::kPathSize];
    if (!bOpenAlready && pchName != nullptr && *pchName != '\0' && ResolvePath(pchName, szPath) &&
        ResolvePath(g_state.szConfigName, szConfigPath) && SameExistingFile(szPath, szConfigPath)) {
        g_state.bConfigNamedAsOutput = true;
        CopyBounded(g_state.szRefusedName, TraceLog::kPathSize, pchName);
        return;
    }
    TraceLog::SetOutputFile(pchName, pchMode);
}

}  // namespace

std::atomic<bool> trace_detail::g_bQuietCall{false};
std::atomic<trace_detail::ThreadIdentity> trace_detail::g_callThread{0};
int trace_detail::g_nIndent = 0;

void TraceLog::Start(const char* pchModuleName) {
    char szBaseName[kBaseNameSize];
    CopyBounded(szBaseName, sizeof(szBaseName), pchModuleName != nullptr ? pchModuleName : kDefaultModuleName);
    char* pchDot = std::strrchr(szBaseName, '.');
    if (pchDot != nullptr) {
        *pchDot = '\0';
    }

    char szWindowsDir[kPathSize] = "";
    char szLogPath[kPathSize] = "";
    bool bLogPath = LogPathIn(szWindowsDir, GetWindowsDirectoryA(szWindowsDir, kPathSize), szBaseName, szLogPath);
    char szConfigName[kPathSize];
    std::snprintf(szConfigName, sizeof(szConfigName), "%s.cfg", szBaseName);

    // Where the log went instead of the Windows directory, for the first line.
    bool bElsewhere = false;
    char szTempLogPath[kPathSize] = "";
    {
        TraceLock lock;
        // The presence test looks where the open will look: beside the executable.
        char szConfigPath[kPathSize];
        if (ResolvePath(szConfigName, szConfigPath) && CanBeOpenedForReading(szConfigPath)) {
            CopyBounded(g_state.szConfigName, kPathSize, szConfigName);
            g_state.bConfigNamed = true;
            ReadConfig();
        } else {
            // A setup that is not elevated may not write in the Windows
            // directory: its log then goes to the temporary directory.
            if (!(bLogPath && OpenLogIn(szLogPath))) {
                char szTempDir[kPathSize] = "";
                bElsewhere = true;
                if (LogPathIn(szTempDir, static_cast<UINT>(GetTempPathA(kPathSize, szTempDir)), szBaseName,
                              szTempLogPath) &&
                    !OpenLogIn(szTempLogPath)) {
                    szTempLogPath[0] = '\0';
                }
            }
            g_state.options.dwLevelMask = 0xFFFFFFFFu;
            g_state.options.nMaxTraceLevel = 10;
            g_state.options.bShowDateTime = true;
            g_state.options.bShowThreadId = false;
        }
        ForgetQuiet();
    }

    if (bElsewhere) {
        const char* pchWindowsLog = bLogPath ? szLogPath : szWindowsDir;
        if (szTempLogPath[0] != '\0') {
            Print(kPrintWarning, 0, "The log cannot be created in the Windows directory [%s]: it is [%s].\n",
                  pchWindowsLog, szTempLogPath);
        } else {
            Print(kPrintWarning, 0,
                  "The log cannot be created in the Windows directory [%s] nor in the temporary directory: "
                  "the lines go to the debugger output.\n",
                  pchWindowsLog);
        }
    }
    Print(kPrintInfo, 0, "%s", "\n*******************************\n");
    Print(kPrintInfo, 0, "%s version %d.%d.%d\n", kDefaultModuleName, kVersionMajor, kVersionMinor, kVersionBuild);
}

// A thread's start or end may open a scope of its own beside an export
// call: the first one to begin keeps the call.
void TraceLog::BeginCall() {
    trace_detail::ThreadIdentity none = 0;
    trace_detail::g_callThread.compare_exchange_strong(none, trace_detail::CallingThread(), std::memory_order_relaxed);
    ForgetQuiet();
}

void TraceLog::EndCall() {
    trace_detail::ThreadIdentity own = trace_detail::CallingThread();
    trace_detail::g_callThread.compare_exchange_strong(own, 0, std::memory_order_relaxed);
    ForgetQuiet();
}

bool TraceLog::WouldPrintNow(DWORD dwPrintLevel, int nTraceLevel) {
    const TraceOptions& options = g_state.options;
    bool bMayRefresh =
        options.nRefreshSeconds != 0 && g_state.bConfigNamed && !g_bReadingConfig.load(std::memory_order_relaxed);
    if (bMayRefresh && NowSeconds() - g_state.tLastConfigRead >= options.nRefreshSeconds) {
        ReadConfig();
    }
    // Nothing of any level is written: that holds for the rest of the call,
    // unless the options or the output change (each change clears it) or a
    // refresh may come. The host's debugger output is asked once per call anyway.
    bool bNothing =
        !options.bTraceOn || !g_state.bOutputOn || (g_state.pOutputFile == nullptr && DebugOutputDiscarded());
    if (bNothing) {
        // Only the call's own thread, which alone changes the state meanwhile.
        if (!bMayRefresh &&
            trace_detail::g_callThread.load(std::memory_order_relaxed) == trace_detail::CallingThread()) {
            trace_detail::g_bQuietCall.store(true, std::memory_order_relaxed);
        }
        return false;
    }
    return (dwPrintLevel & options.dwLevelMask) != 0 && nTraceLevel <= options.nMaxTraceLevel;
}

void TraceLog::Print(DWORD dwPrintLevel, int nTraceLevel, const char* pchFormat, ...) {
    if (!WouldPrint(dwPrintLevel, nTraceLevel) || pchFormat == nullptr) {
        return;
    }
    const TraceOptions& options = g_state.options;

    TraceLock lock;
    OutputLine line;
    line.Append(LevelColumn(dwPrintLevel));
    if (options.bShowThreadId) {
        std::snprintf(line.End(), kHexColumnSize, "%lX\t", static_cast<unsigned long>(GetCurrentThreadId()));
        line.Taken();
    }
    if (options.bShowDateTime) {
        line.Append(DateColumn(NowSeconds()));
    }
    if (options.bShowTickCount) {
        std::snprintf(line.End(), kHexColumnSize, "%08lX\t", static_cast<unsigned long>(GetTickCount()));
        line.Taken();
    }
    if (options.bIndent) {
        // An indentation wider than the line is cut to the line.
        size_t cchIndent = trace_detail::g_nIndent > 0 ? static_cast<size_t>(trace_detail::g_nIndent) : 0;
        if (cchIndent > kLineSize - 1) {
            cchIndent = kLineSize - 1;
        }
        std::memset(line.End(), ' ', cchIndent);
        line.End()[cchIndent] = '\0';
        line.Taken();
    }
    va_list args;
    va_start(args, pchFormat);
    va_list argsAgain;
    va_copy(argsAgain, args);
    int cchMessage = std::vsnprintf(line.End(), kLineSize, pchFormat, args);
    va_end(args);
    line.End()[kLineSize - 1] = '\0';
    // A message cut to the line keeps its line end: the next line would
    // otherwise be glued onto it.
    if (cchMessage >= static_cast<int>(kLineSize) &&
        EndsWithLineEnd(static_cast<size_t>(cchMessage), pchFormat, argsAgain)) {
        line.End()[kLineSize - 2] = '\n';
    }
    va_end(argsAgain);
    line.Taken();
    line.Write();
}

#ifdef _WIN32
bool TraceLog::TryLock() {
    if (!g_state.bLockCreated) {
        CreateLock();
    }
    return TryEnterCriticalSection(&g_state.lock) != FALSE;
}

void TraceLog::Unlock() {
    LeaveCriticalSection(&g_state.lock);
}
#endif

void TraceLog::CreateLock() {
    if (!g_state.bLockCreated) {
        InitializeCriticalSection(&g_state.lock);
        g_state.bLockCreated = true;
    }
}

void TraceLog::Close() {
    Flush();
    CloseStream(g_state.pOutputFile);
    g_state.bConfigNamed = false;
    ForgetQuiet();
    if (g_state.bLockCreated) {
        DeleteCriticalSection(&g_state.lock);
        g_state.bLockCreated = false;
    }
}

void TraceLog::StopOutput() {
    g_state.bOutputOn = false;
    ForgetQuiet();
}

void TraceLog::Flush() {
    if (g_state.pOutputFile != nullptr) {
        std::fflush(g_state.pOutputFile);
    }
}

void TraceLog::ReadConfig() {
    TraceLock lock;
    if (!g_state.bConfigNamed) {
        return;
    }
    // Missing or empty for a moment while an editor saves it: the options stay
    // in force, and so does the refresh that will see the new file.
    // As bytes: the reader finds the encoding and the line ends itself, and a
    // UTF-16 file must not meet a text stream's end-of-file byte.
    FILE* pConfigFile = OpenFile(g_state.szConfigName, "rb");
    g_bReadingConfig.store(true, std::memory_order_relaxed);
    bool bRead = false;
    g_state.bConfigNamedAsOutput = false;
    if (pConfigFile != nullptr) {
        bRead = ReadTraceConfig(pConfigFile, g_state.szLine, kLineSize, g_state.options, OutputFileFromConfig);
        std::fclose(pConfigFile);
    }
    if (!g_state.bOptionsEchoed && g_state.pOutputFile != nullptr) {
        WriteOptionsLine();
        g_state.bOptionsEchoed = true;
    }
    g_state.tLastConfigRead = NowSeconds();
    ForgetQuiet();
    if (bRead && !g_state.bConfigNamedAsOutput) {
        g_state.bConfigRefusalShown = false;
    } else if (g_state.bConfigNamedAsOutput && !g_state.bConfigRefusalShown) {
        g_state.bConfigRefusalShown = true;
        Print(kPrintWarning, 0, "The trace file [%s] is the configuration file itself: the line is ignored.\n",
              g_state.szRefusedName);
    }
    g_bReadingConfig.store(false, std::memory_order_relaxed);
}

void TraceLog::SetOutputFile(const char* pchName, const char* pchMode) {
    if (pchName == nullptr) {
        pchName = "";
    }
    if (g_state.pOutputFile != nullptr && std::strcmp(pchName, g_state.szOutputFileName) == 0) {
        return;
    }
    CloseStream(g_state.pOutputFile);
    g_state.szOutputFileName[0] = '\0';
    if (std::strlen(pchName) >= kPathSize) {
        return;
    }
    FILE* pFile = OpenFile(pchName, pchMode);
    if (pFile != nullptr) {
        g_state.pOutputFile = pFile;
        g_state.bOutputBinary = std::strchr(pchMode, 'b') != nullptr;
        g_state.bOutputAppends = std::strchr(pchMode, 'a') != nullptr;
        CopyBounded(g_state.szOutputFileName, kPathSize, pchName);
        g_state.bOptionsEchoed = false;
    }
    ForgetQuiet();
}

FILE* TraceLog::OpenFile(const char* pchName, const char* pchMode) {
    if (pchName == nullptr || *pchName == '\0' || pchMode == nullptr || *pchMode == '\0') {
        return nullptr;
    }
    char szPath[kPathSize];
    if (!ResolvePath(pchName, szPath)) {
        return nullptr;
    }
#ifdef _WIN32
    return _fsopen(szPath, pchMode, _SH_DENYNO);
#else
    return std::fopen(szPath, pchMode);
#endif
}

void TraceLog::FormatDateColumn(const std::tm& tmLocal, char* pchBuffer, size_t cbBuffer) {
    if (pchBuffer == nullptr || cbBuffer == 0) {
        return;
    }
    std::snprintf(pchBuffer, cbBuffer, "%2d/%02d/%02d %02d:%02d:%02d\t", (tmLocal.tm_year + 1900) % 100,
                  tmLocal.tm_mon + 1, tmLocal.tm_mday, tmLocal.tm_hour, tmLocal.tm_min, tmLocal.tm_sec);
    pchBuffer[cbBuffer - 1] = '\0';
}

void TraceLog::ResetForTesting() {
    TraceLock lock;
    CloseStream(g_state.pOutputFile);
    g_state.bConfigNamed = false;
    g_state.options = kLoadOptions;
    g_state.tLastConfigRead = 0;
    trace_detail::g_nIndent = 0;
    g_state.szOutputFileName[0] = '\0';
    g_state.bOptionsEchoed = false;
    g_state.pfnNow = nullptr;
    g_state.bDateColumnKept = false;
    g_state.bConfigNamedAsOutput = false;
    g_state.bConfigRefusalShown = false;
    ForgetQuiet();
}

void TraceLog::SetClockForTesting(long long (*pfnNow)()) {
    g_state.pfnNow = pfnNow;
    g_state.bDateColumnKept = false;
    ForgetQuiet();
}
