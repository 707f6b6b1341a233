// The trace configuration reader over a fuzzed file. Properties: the file
// names and modes handed on fit their buffers and hold only what the reader
// lets through; a reading starts from the load-time options whatever was in
// force, and a file without text changes nothing; a comment line of any
// length before the file's text (after its byte order mark, in its encoding)
// changes nothing.
#include "fuzz_support.h"
#include "trace/trace_config.h"
#include "trace/trace_log.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_aOutputFiles;

// Records instead of opening: a fuzzed name must not touch the machine's files.
void RecordOutputFile(const char* pchName, const char* pchMode) {
    size_t cchName = std::strlen(pchName);
    size_t cchMode = std::strlen(pchMode);
    fuzz::Check(cchName < TraceLog::kPathSize, "an output file name fits its buffer", pchName);
    fuzz::Check(std::strpbrk(pchName, ",\n") == nullptr, "an output file name ends at a comma or the line end",
                pchName);
    fuzz::Check(cchMode > 0 && cchMode < TraceLog::kModeSize, "a mode fits its buffer", pchMode);
    fuzz::Check(std::strspn(pchMode, "rwab+t") == cchMode, "a mode holds only mode characters", pchMode);
    g_aOutputFiles.push_back(std::string(pchName) + "," + pchMode);
}

struct Reading {
    bool bRead;
    TraceOptions options;
    std::vector<std::string> aOutputFiles;
};

Reading ReadFrom(const std::string& strBytes, const TraceOptions& optionsBefore) {
    Reading reading{false, optionsBefore, {}};
    g_aOutputFiles.clear();
    // fmemopen refuses a buffer of no bytes; an empty file is a stream at its end.
    std::string strBuffer = strBytes.empty() ? std::string(1, '\0') : strBytes;
    FILE* pFile = fmemopen(strBuffer.data(), strBytes.empty() ? 1 : strBytes.size(), "r");
    fuzz::Check(pFile != nullptr, "the case opens as a stream");
    if (strBytes.empty()) {
        std::fgetc(pFile);
    }
    char szLine[TraceLog::kLineSize];
    reading.bRead = ReadTraceConfig(pFile, szLine, sizeof(szLine), reading.options, RecordOutputFile);
    std::fclose(pFile);
    reading.aOutputFiles = g_aOutputFiles;
    return reading;
}

bool operator==(const TraceOptions& first, const TraceOptions& second) {
    return first.bTraceOn == second.bTraceOn && first.dwLevelMask == second.dwLevelMask &&
           first.nMaxTraceLevel == second.nMaxTraceLevel && first.bShowThreadId == second.bShowThreadId &&
           first.bShowDateTime == second.bShowDateTime && first.bShowTickCount == second.bShowTickCount &&
           first.bIndent == second.bIndent && first.nRefreshSeconds == second.nRefreshSeconds;
}

bool operator==(const Reading& first, const Reading& second) {
    return first.bRead == second.bRead && first.options == second.options && first.aOutputFiles == second.aOutputFiles;
}

// The byte order mark a file begins with ("" for none), and how wide its units are.
struct Mark {
    std::string strBytes;
    size_t cbUnit;
    bool bBigEndian;
};

Mark MarkOf(const std::string& strFile) {
    if (strFile.compare(0, 3, "\xef\xbb\xbf") == 0) {
        return {"\xef\xbb\xbf", 1, false};
    }
    if (strFile.compare(0, 2, "\xff\xfe") == 0) {
        return {"\xff\xfe", 2, false};
    }
    if (strFile.compare(0, 2, "\xfe\xff") == 0) {
        return {"\xfe\xff", 2, true};
    }
    return {"", 1, false};
}

// ASCII text in the file's own encoding.
std::string Encoded(const std::string& strText, const Mark& mark) {
    if (mark.cbUnit == 1) {
        return strText;
    }
    std::string strBytes;
    for (char ch : strText) {
        strBytes += mark.bBigEndian ? std::string(1, '\0') + ch : std::string(1, ch) + '\0';
    }
    return strBytes;
}

// Options no reading starts from.
constexpr TraceOptions kOtherOptions = {false, 0x5u, -7, true, true, true, false, 42};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t cbData) {
    fuzz::Input input(pbData, cbData);
    // The first byte sets the length of the long comment put before the file.
    size_t cchComment = 1000 + input.Byte() * 8;
    std::string strFile = input.Rest();

    Reading plain = ReadFrom(strFile, kLoadOptions);
    Reading fromOther = ReadFrom(strFile, kOtherOptions);
    // After a mark, a whole character at least.
    const Mark mark = MarkOf(strFile);
    fuzz::Check(plain.bRead == (strFile.size() >= mark.strBytes.size() + mark.cbUnit), "a file with text is read");
    if (!plain.bRead) {
        fuzz::Check(fromOther.options == kOtherOptions && fromOther.aOutputFiles.empty(),
                    "a file without text changes nothing");
    } else {
        fuzz::Check(plain == fromOther, "a reading starts from the load-time options");
    }

    std::string strComment = "#";
    while (strComment.size() < cchComment) {
        strComment += " notrace tid tf=kvfuzz.log,a ts=0 ";
    }
    strComment.resize(cchComment);
    // The comment goes after the mark, in the file's encoding.
    Reading commented =
        ReadFrom(mark.strBytes + Encoded(strComment + "\n", mark) + strFile.substr(mark.strBytes.size()), kLoadOptions);
    fuzz::Check(commented.options == plain.options && commented.aOutputFiles == plain.aOutputFiles,
                "a long comment line changes nothing");
    return 0;
}
