// First form of the trace log: lines go to the debugger output with their
// print-level column and indentation. The log file and its configuration
// come with the full trace log.
#include "trace/trace_log.h"

#include <cstdarg>
#include <cstring>

namespace {

constexpr size_t kLineSize = 1024;

bool g_bOutputOn = true;
int g_nIndent = 0;

const char* LevelColumn(DWORD dwPrintLevel) {
    switch (dwPrintLevel) {
    case kPrintError: return "3\t";
    case kPrintWarning: return "2\t";
    case kPrintInfo: return "1\t";
    default: return "0\t";
    }
}

}  // namespace

void TraceLog::Start(const char* /*pchModuleName*/) {}

void TraceLog::Print(DWORD dwPrintLevel, int /*nTraceLevel*/, const char* pchFormat, ...) {
    if (!g_bOutputOn || pchFormat == nullptr) {
        return;
    }
    char szLine[kLineSize];
    OutputDebugStringA(LevelColumn(dwPrintLevel));
    int nIndent = g_nIndent < 0 ? 0 : (g_nIndent > static_cast<int>(kLineSize) - 1 ? kLineSize - 1 : g_nIndent);
    std::memset(szLine, ' ', static_cast<size_t>(nIndent));
    szLine[nIndent] = '\0';
    OutputDebugStringA(szLine);
    va_list args;
    va_start(args, pchFormat);
    std::vsnprintf(szLine, sizeof(szLine), pchFormat, args);
    va_end(args);
    OutputDebugStringA(szLine);
}

void TraceLog::CreateLock() {}

void TraceLog::AddIndent(int nSpaces) {
    g_nIndent += nSpaces;
}

void TraceLog::Close() {}

void TraceLog::StopOutput() {
    g_bOutputOn = false;
}
