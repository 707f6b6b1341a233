// The trace configuration file: which lines the trace prints and with which
// columns, and where a "tf" line sends them.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <cstdio>

// Which lines the trace prints, and which columns stand in front of them.
struct TraceOptions {
    bool bTraceOn;
    DWORD dwLevelMask;
    LONG nMaxTraceLevel;
    bool bShowThreadId;
    bool bShowDateTime;
    bool bShowTickCount;
    bool bIndent;
    LONG nRefreshSeconds;
};

// The values at load, which are also where every configuration reading starts.
constexpr TraceOptions kLoadOptions = {true, 0xFFFFFFFFu, 255, false, false, false, true, 0};

// Reads the configuration from the stream's position to its end, through the
// caller's line buffer of cchLine bytes, starting from the load-time options
// so that a key taken out of the file stops acting. A "tf" line makes its file
// the output file as soon as it is read, through pfnOutputFile (name, mode;
// TraceLog::SetOutputFile in the library). A stream
// that holds nothing leaves the options as they are and gives false: an editor
// that empties the file before writing it anew must not turn the trace off.
using OutputFileCall = void (*)(const char* pchName, const char* pchMode);
bool ReadTraceConfig(FILE* pConfigFile, char* pchLine, size_t cchLine, TraceOptions& options,
                     OutputFileCall pfnOutputFile);
