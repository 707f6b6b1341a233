/*
 * Gathers debugger output in one of two ways. On Windows a vectored exception handler appends
 * debug-print text to one process-wide string, cleared when a capture starts and ends. On the host
 * an environment variable names a file in the capture's own directory, and Text reads it afresh at
 * each call.
 */
#include "debug_output.h"

#include "test_files.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

#ifdef _WIN32
std::string g_captured;

LONG CALLBACK CollectDebugPrint(EXCEPTION_POINTERS* pInfo) {
    const EXCEPTION_RECORD* pRecord = pInfo->ExceptionRecord;
    if (pRecord->ExceptionCode == DBG_PRINTEXCEPTION_C && pRecord->NumberParameters >= 2) {
        // Parameter 0 is the length with the terminator, parameter 1 the text.
        const char* pchText = reinterpret_cast<const char*>(pRecord->ExceptionInformation[1]);
        size_t cchText = static_cast<size_t>(pRecord->ExceptionInformation[0]);
        if (pchText != nullptr) {
            // For "abc" the length is 4 with the terminator; strnlen stops at 3, so no null byte
            // enters the text.
            g_captured.append(pchText, strnlen(pchText, cchText));
        }
    }
    // Let the system go on as if nobody had looked.
    return EXCEPTION_CONTINUE_SEARCH;
}
#else
const char kDebugOutputVariable[] = "KAVORI_DEBUG_OUTPUT";
#endif

}  // namespace

#ifdef _WIN32

DebugOutputCapture::DebugOutputCapture() {
    g_captured.clear();
    hHandler = AddVectoredExceptionHandler(1, CollectDebugPrint);
}

DebugOutputCapture::~DebugOutputCapture() {
    if (hHandler != nullptr) {
        RemoveVectoredExceptionHandler(hHandler);
    }
    g_captured.clear();
}

std::string DebugOutputCapture::Text() const {
    return g_captured;
}

#else

// The class declares dir before outputVariable, so dir is ready when the file name is built.
DebugOutputCapture::DebugOutputCapture() : outputVariable(kDebugOutputVariable, dir.File("debug-output.txt").c_str()) {}

DebugOutputCapture::~DebugOutputCapture() = default;

std::string DebugOutputCapture::Text() const {
    return ReadFileBytes(dir.File("debug-output.txt"));
}

#endif

std::vector<std::string> DebugOutputCapture::Lines() const {
    return SplitLines(Text());
}
