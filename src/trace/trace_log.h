// The library's one process-wide debug trace.
#pragma once

#include "platform/platform.h"

#include <cstdio>

#if defined(__GNUC__)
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

class TraceLog {
public:
    static void Start(const char* pchModuleName);
    static void Print(DWORD dwPrintLevel, int nTraceLevel, const char* pchFormat, ...) KAVORI_PRINTF_FORMAT(3, 4);
    static void CreateLock();
    static void AddIndent(int nSpaces);
    static void Close();
    // Cleared when the root scope closes: nothing is printed from then on.
    static void StopOutput();
};
