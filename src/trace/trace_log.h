// The library's one process-wide debug trace: lines go to an output file when
// one is open and to the debugger output otherwise; a small configuration file
// beside the executable decides which lines are printed and with which columns.
#pragma once

#include "platform/path_size.h"
#include "platform/platform.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>

#ifndef _WIN32
#include <pthread.h>
#endif

#if defined(__clang__)
#define KAVORI_PRINTF_FORMAT(nFormat, nFirst) __attribute__((format(printf, nFormat, nFirst)))
#elif defined(__GNUC__)
#define KAVORI_PRINTF_FORMAT(nFormat, nFirst) __attribute__((format(gnu_printf, nFormat, nFirst)))
#else
#define KAVORI_PRINTF_FORMAT(nFormat, nFirst)
#endif

// Print levels: what kind of line it is. Each has its own column text.
enum PrintLevel : DWORD {
    kPrintError = 1,
    kPrintWarning = 2,
    kPrintInfo = 4,
};

namespace trace_detail {

// Set only inside an export call once a line found that nothing at all is
// written, and cleared by every change of the options or the output; atomic,
// as the lines of a thread's start or end may ask outside any call.
extern std::atomic<bool> g_bQuietCall;

// Which thread a thread is, only to tell threads apart: never printed, and
// never 0 for a running thread.
using ThreadIdentity = std::uintptr_t;

// The thread of the export call under way; 0 between calls.
extern std::atomic<ThreadIdentity> g_callThread;

// The spaces before every message, three per open scope.
extern int g_nIndent;

// The calling thread. Every traced scope asks, so it must be cheap: the host's
// thread id is a system call and a thread-local in a loaded library a call
// into the loader, while pthread_self reads the thread pointer (an
// initialisation of 127 products under callgrind: 5.35 M instructions with the
// thread-local, 5.28 M).
inline ThreadIdentity CallingThread() {
#ifdef _WIN32
    return GetCurrentThreadId();
#else
    return static_cast<ThreadIdentity>(pthread_self());
#endif
}

}  // namespace trace_detail

class TraceLog {
public:
    // The name the log and the configuration file take theirs from when Start gets none.
    static constexpr const char* kDefaultModuleName = "KAVORI.DLL";
    // A message, an indentation and a configuration line each hold at most kLineSize - 1 characters.
    static constexpr size_t kLineSize = 1024;
    // File names and paths, as the system's paths are.
    static constexpr size_t kPathSize = ::kPathSize;
    // The open mode of a "tf" line, terminator included.
    static constexpr size_t kModeSize = 5;
    // "%2d/%02d/%02d %02d:%02d:%02d\t" and its terminator.
    static constexpr size_t kDateColumnSize = 32;

    // Opens the configuration file beside the executable, or without one the
    // log in the Windows directory, and prints the banner.
    static void Start(const char* pchModuleName);
    static void Print(DWORD dwPrintLevel, int nTraceLevel, const char* pchFormat, ...) KAVORI_PRINTF_FORMAT(3, 4);
    // Whether a line of this level would be written now (the configuration
    // is read again first when due), so that a caller may skip making it.
    static bool WouldPrint(DWORD dwPrintLevel, int nTraceLevel) {
        return !trace_detail::g_bQuietCall.load(std::memory_order_relaxed) && WouldPrintNow(dwPrintLevel, nTraceLevel);
    }
    // An export call begins or ends: within one, once a line finds that
    // nothing at all would be written, the other lines need not ask again.
    static void BeginCall();
    static void EndCall();
    // Whether the calling thread is the one whose export call is under way.
    static bool OnCallThread() {
        return trace_detail::g_callThread.load(std::memory_order_relaxed) == trace_detail::CallingThread();
    }
    // Creates the lock unless it is there already.
    static void CreateLock();
#ifdef _WIN32
    // The lock, only if no other thread holds it now; Unlock gives it back.
    // For the entry point, which must not wait under the loader lock.
    static bool TryLock();
    static void Unlock();
#endif
    static void AddIndent(int nSpaces) {
        trace_detail::g_nIndent += nSpaces;
    }
    // Flushes and closes the output file, forgets the configuration file and deletes the lock.
    static void Close();
    // Cleared when the root scope closes: nothing is printed from then on.
    static void StopOutput();
    // Pushes what has been written to the output file to the system.
    static void Flush();

    // Opens the configuration file by its name, reads it and closes it again.
    static void ReadConfig();
    // Makes the named file the output file, unless it is the one already open.
    static void SetOutputFile(const char* pchName, const char* pchMode);
    // Opens a stream shared with other processes; a bare name is taken from the
    // directory of the executable. None when there is no name or it cannot be opened.
    static FILE* OpenFile(const char* pchName, const char* pchMode);

    // The date and time column of a line for a local broken-down time.
    static void FormatDateColumn(const std::tm& tmLocal, char* pchBuffer, size_t cbBuffer);

    // For the unit tests only: back to the load-time options with no files
    // open and no indentation (the lock stays), and a stand-in for the calendar
    // clock in seconds (null: the real one).
    static void ResetForTesting();
    static void SetClockForTesting(long long (*pfnNow)());

private:
    static bool WouldPrintNow(DWORD dwPrintLevel, int nTraceLevel);
};
