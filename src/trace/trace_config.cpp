// The reader of the trace configuration file. Keys are found as substrings in
// a fixed order, so the first one that occurs in a line decides what it does.
#include "trace/trace_config.h"

#include "trace/trace_log.h"

#include <cstring>

namespace {

// Characters of an open mode that every C runtime understands.
constexpr char kModeCharacters[] = "rwab+t";

// An optional sign and decimal digits up to the first non-digit; no digits
// give 0, and values beyond 32 bits stop at the nearest limit.
LONG ParseSigned(const char* pchValue) {
    bool bNegative = false;
    if (*pchValue == '+' || *pchValue == '-') {
        bNegative = *pchValue == '-';
        ++pchValue;
    }
    const long long llLimit = bNegative ? 2147483648LL : 2147483647LL;
    long long llValue = 0;
    for (; *pchValue >= '0' && *pchValue <= '9'; ++pchValue) {
        llValue = llValue * 10 + (*pchValue - '0');
        if (llValue > llLimit) {
            llValue = llLimit;
        }
    }
    return static_cast<LONG>(bNegative ? -llValue : llValue);
}

// Keeps the mode characters that a C runtime accepts, at most four; the line
// end and anything else the reader leaves in would make the open fail.
void FilterMode(const char* pchSource, char* pchMode) {
    size_t cchMode = 0;
    for (; *pchSource != '\0' && cchMode < TraceLog::kModeSize - 1; ++pchSource) {
        if (std::strchr(kModeCharacters, *pchSource) != nullptr) {
            pchMode[cchMode++] = *pchSource;
        }
    }
    if (cchMode > 0) {
        pchMode[cchMode] = '\0';
    }
}

// "tf" = name[, mode]
void ApplyOutputFileLine(const char* pchValue, OutputFileCall pfnOutputFile) {
    char szMode[TraceLog::kModeSize] = "w";
    size_t cchName = std::strcspn(pchValue, ",\n");
    if (cchName >= TraceLog::kPathSize) {
        return;
    }
    char szName[TraceLog::kPathSize];
    std::memcpy(szName, pchValue, cchName);
    szName[cchName] = '\0';
    if (pchValue[cchName] == ',') {
        const char* pchMode = pchValue + cchName + 1;
        while (*pchMode == ' ') {
            ++pchMode;
        }
        FilterMode(pchMode, szMode);
    }
    pfnOutputFile(szName, szMode);
}

enum ConfigKey {
    kKeyNoTrace,
    kKeyThreadId,
    kKeyTickCount,
    kKeyDateTime,
    kKeyNoIndent,
    kKeyTraceLevel,
    kKeyLevelMask,
    kKeyRefresh,
    kKeyOutputFile,
    kKeyCount
};

// Looked for in this order; the first one found in a line decides what it does.
constexpr const char* kKeys[kKeyCount] = {"notrace", "tid", "tc", "dt", "nid", "tl", "ts", "tfr", "tf"};

void ApplyConfigLine(const char* pchLine, TraceOptions& options, OutputFileCall pfnOutputFile) {
    int nKey = 0;
    while (nKey < kKeyCount && std::strstr(pchLine, kKeys[nKey]) == nullptr) {
        ++nKey;
    }
    switch (nKey) {
        case kKeyNoTrace:
            options.bTraceOn = false;
            return;
        case kKeyThreadId:
            options.bShowThreadId = true;
            return;
        case kKeyTickCount:
            options.bShowTickCount = true;
            return;
        case kKeyDateTime:
            options.bShowDateTime = true;
            return;
        case kKeyNoIndent:
            options.bIndent = false;
            return;
        case kKeyCount:
            return;
        default:
            break;
    }
    const char* pchValue = std::strchr(pchLine, '=');
    if (pchValue == nullptr) {
        return;
    }
    ++pchValue;
    while (*pchValue == ' ') {
        ++pchValue;
    }
    if (*pchValue == '\0' || *pchValue == '\n') {
        return;
    }
    switch (nKey) {
        case kKeyTraceLevel:
            options.nMaxTraceLevel = ParseSigned(pchValue);
            break;
        case kKeyLevelMask:
            options.dwLevelMask = static_cast<DWORD>(ParseSigned(pchValue));
            break;
        case kKeyRefresh:
            options.nRefreshSeconds = ParseSigned(pchValue);
            break;
        default:
            ApplyOutputFileLine(pchValue, pfnOutputFile);
            break;
    }
}

}  // namespace

bool ReadTraceConfig(FILE* pConfigFile, char* pchLine, size_t cchLine, TraceOptions& options,
                     OutputFileCall pfnOutputFile) {
    TraceOptions optionsRead = kLoadOptions;
    bool bAnyLine = false;
    // A comment too long for the buffer comes in pieces: all of them are comment.
    bool bInComment = false;
    while (std::fgets(pchLine, static_cast<int>(cchLine), pConfigFile) != nullptr) {
        bAnyLine = true;
        size_t cchRead = std::strlen(pchLine);
        bool bCut = cchRead + 1 == cchLine && pchLine[cchRead - 1] != '\n';
#ifndef _WIN32
        // As a stream opened in text mode on Windows reads it: CR LF is a line end.
        if (cchRead >= 2 && pchLine[cchRead - 2] == '\r' && pchLine[cchRead - 1] == '\n') {
            pchLine[cchRead - 2] = '\n';
            pchLine[cchRead - 1] = '\0';
        }
#endif
        if (bInComment || pchLine[0] == '#') {
            bInComment = bCut;
            continue;
        }
        ApplyConfigLine(pchLine, optionsRead, pfnOutputFile);
    }
    if (bAnyLine) {
        options = optionsRead;
    }
    return bAnyLine;
}
