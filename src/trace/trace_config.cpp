// The reader of the trace configuration file. Keys are found as substrings in
// a fixed order, so the first one that occurs in a line decides what it does.
#include "trace/trace_config.h"

#include "trace/trace_log.h"

#include <cstring>
#include <initializer_list>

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

// The file's lines as the library reads them, in the ANSI code page: a file
// that begins with a byte order mark (UTF-8, or UTF-16 as Notepad saves
// "Unicode") is read as the INI files are, each character converted.
class ConfigLineReader {
public:
    explicit ConfigLineReader(FILE* pFileIn) : pFile(pFileIn) {
        int nFirst = RawByte();
        int nSecond = nFirst != EOF ? RawByte() : EOF;
        if (nFirst == 0xFF && nSecond == 0xFE) {
            encoding = Encoding::kUtf16Le;
            return;
        }
        if (nFirst == 0xFE && nSecond == 0xFF) {
            encoding = Encoding::kUtf16Be;
            return;
        }
        int nThird = nFirst == 0xEF && nSecond == 0xBB ? RawByte() : EOF;
        if (nThird == 0xBF) {
            encoding = Encoding::kUtf8;
            return;
        }
        // No mark: the bytes read are the text's first.
        for (int nByte : {nFirst, nSecond, nThird}) {
            if (nByte != EOF) {
                aPushed[nPushed++] = static_cast<unsigned char>(nByte);
            }
        }
    }

    // As fgets: at most cchLine - 1 bytes, up to and including a line end,
    // terminated; false at the end of the file. A converted character is never
    // split between two pieces. *pbFull: the piece ended with the buffer, and
    // the line goes on in the next.
    bool ReadLine(char* pchLine, size_t cchLine, bool* pbFull) {
        size_t cchRead = 0;
        *pbFull = false;
        while (true) {
            if (cchCharacter == 0 && !NextCharacter()) {
                break;
            }
            if (cchRead + cchCharacter > cchLine - 1) {
                *pbFull = true;
                break;
            }
            std::memcpy(pchLine + cchRead, achCharacter, cchCharacter);
            cchRead += cchCharacter;
            bool bLineEnd = cchCharacter == 1 && achCharacter[0] == '\n';
            cchCharacter = 0;
            if (bLineEnd) {
                break;
            }
        }
        pchLine[cchRead] = '\0';
        return cchRead > 0;
    }

private:
    enum class Encoding { kAnsi, kUtf8, kUtf16Le, kUtf16Be };
    // Up to two UTF-16 units, and the bytes of one character in a double-byte code page.
    static constexpr size_t kCharacterSize = 8;

    int RawByte() {
        if (nPushedRead < nPushed) {
            return aPushed[nPushedRead++];
        }
        return std::fgetc(pFile);
    }

    // The next UTF-16 unit, or -1 at the end (an odd last byte is dropped).
    long Unit() {
        int nFirst = RawByte();
        int nSecond = nFirst != EOF ? RawByte() : EOF;
        if (nSecond == EOF) {
            return -1;
        }
        return encoding == Encoding::kUtf16Le ? (nSecond << 8) | nFirst : (nFirst << 8) | nSecond;
    }

    // A malformed sequence stands for U+FFFD, as the system decodes it.
    long Utf8CodePoint() {
        int nLead = RawByte();
        if (nLead == EOF) {
            return -1;
        }
        int nFollowing = nLead >= 0xF0 && nLead <= 0xF4 ? 3 : nLead >= 0xE0 ? 2 : nLead >= 0xC2 ? 1 : 0;
        if (nLead < 0x80) {
            return nLead;
        }
        if (nLead > 0xF4 || nFollowing == 0) {
            return 0xFFFD;
        }
        long nCodePoint = nLead & (0x3F >> nFollowing);
        for (int i = 0; i < nFollowing; ++i) {
            int nNext = RawByte();
            if (nNext == EOF || (nNext & 0xC0) != 0x80) {
                if (nNext != EOF) {
                    aPushed[0] = static_cast<unsigned char>(nNext);
                    nPushed = 1;
                    nPushedRead = 0;
                }
                return 0xFFFD;
            }
            nCodePoint = (nCodePoint << 6) | (nNext & 0x3F);
        }
        bool bOverlong = (nFollowing == 2 && nCodePoint < 0x800) || (nFollowing == 3 && nCodePoint < 0x10000);
        if (bOverlong || nCodePoint > 0x10FFFF || (nCodePoint >= 0xD800 && nCodePoint <= 0xDFFF)) {
            return 0xFFFD;
        }
        return nCodePoint;
    }

    // Fills achCharacter with the next character's bytes in the code page.
    bool NextCharacter() {
        if (encoding == Encoding::kAnsi) {
            int nByte = RawByte();
            if (nByte == EOF) {
                return false;
            }
            achCharacter[0] = static_cast<char>(nByte);
            cchCharacter = 1;
            return true;
        }
        WCHAR awchUnits[2];
        int cchUnits = 1;
        if (encoding == Encoding::kUtf8) {
            long nCodePoint = Utf8CodePoint();
            if (nCodePoint < 0) {
                return false;
            }
            if (nCodePoint > 0xFFFF) {
                nCodePoint -= 0x10000;
                awchUnits[0] = static_cast<WCHAR>(0xD800 + (nCodePoint >> 10));
                awchUnits[1] = static_cast<WCHAR>(0xDC00 + (nCodePoint & 0x3FF));
                cchUnits = 2;
            } else {
                awchUnits[0] = static_cast<WCHAR>(nCodePoint);
            }
        } else {
            long nUnit = Unit();
            if (nUnit < 0) {
                return false;
            }
            awchUnits[0] = static_cast<WCHAR>(nUnit);
        }
        if (awchUnits[0] == L'\0') {
            achCharacter[0] = '\0';
            cchCharacter = 1;
            return true;
        }
        int cbCharacter = WideCharToMultiByte(CP_ACP, 0, awchUnits, cchUnits, achCharacter,
                                              static_cast<int>(kCharacterSize), nullptr, nullptr);
        if (cbCharacter <= 0) {
            achCharacter[0] = '?';
            cbCharacter = 1;
        }
        cchCharacter = static_cast<size_t>(cbCharacter);
        return true;
    }

    FILE* pFile;
    Encoding encoding = Encoding::kAnsi;
    unsigned char aPushed[3] = {};
    size_t nPushed = 0;
    size_t nPushedRead = 0;
    char achCharacter[kCharacterSize] = {};
    size_t cchCharacter = 0;
};

}  // namespace

bool ReadTraceConfig(FILE* pConfigFile, char* pchLine, size_t cchLine, TraceOptions& options,
                     OutputFileCall pfnOutputFile) {
    TraceOptions optionsRead = kLoadOptions;
    bool bAnyLine = false;
    // A comment too long for the buffer comes in pieces: all of them are comment.
    bool bInComment = false;
    ConfigLineReader reader(pConfigFile);
    bool bCut = false;
    while (reader.ReadLine(pchLine, cchLine, &bCut)) {
        bAnyLine = true;
        size_t cchRead = std::strlen(pchLine);
        // The stream is read as bytes, in every build: CR LF is a line end.
        if (cchRead >= 2 && pchLine[cchRead - 2] == '\r' && pchLine[cchRead - 1] == '\n') {
            pchLine[cchRead - 2] = '\n';
            pchLine[cchRead - 1] = '\0';
        }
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
