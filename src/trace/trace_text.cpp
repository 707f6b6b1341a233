#include "trace/trace_text.h"

#include <cstdint>
#include <cstdio>

namespace {

// Room for any number form below, terminator included.
constexpr size_t kNumberSize = 32;
constexpr size_t kMinPointerDigits = 8;

}  // namespace

TraceText& TraceText::Append(const char* pchText) {
    if (pchText == nullptr) {
        return *this;
    }
    while (cchText < kTextSize - 1 && *pchText != '\0') {
        szText[cchText++] = *pchText++;
    }
    szText[cchText] = '\0';
    return *this;
}

TraceText& TraceText::EndLine() {
    if (cchText == kTextSize - 1) {
        --cchText;
    }
    szText[cchText++] = '\n';
    szText[cchText] = '\0';
    return *this;
}

TraceText& TraceText::AppendSigned(LONG nValue) {
    char szNumber[kNumberSize];
    std::snprintf(szNumber, sizeof(szNumber), "%ld", static_cast<long>(nValue));
    return Append(szNumber);
}

TraceText& TraceText::AppendUnsigned(DWORD dwValue) {
    char szNumber[kNumberSize];
    std::snprintf(szNumber, sizeof(szNumber), "%lu", static_cast<unsigned long>(dwValue));
    return Append(szNumber);
}

TraceText& TraceText::AppendUnsigned16(DWORD dwValue) {
    return AppendUnsigned(dwValue & 0xFFFFu);
}

// Written by hand: the C runtimes disagree on "%p" (letter case, a null pointer).
TraceText& TraceText::AppendPointer(const void* pValue) {
    static const char kHexDigits[] = "0123456789ABCDEF";
    auto uValue = reinterpret_cast<uintptr_t>(pValue);
    char szReversed[kNumberSize];
    size_t cchDigits = 0;
    while (uValue != 0 || cchDigits < kMinPointerDigits) {
        szReversed[cchDigits++] = kHexDigits[uValue & 0xFu];
        uValue >>= 4;
    }
    char szNumber[kNumberSize] = {'0', 'x'};
    for (size_t i = 0; i < cchDigits; ++i) {
        szNumber[2 + i] = szReversed[cchDigits - 1 - i];
    }
    szNumber[2 + cchDigits] = '\0';
    return Append(szNumber);
}

TraceText& TraceText::AppendChar(char chValue) {
    char szChar[2] = {chValue, '\0'};
    return Append(szChar);
}

TraceText& TraceText::AppendBool(DWORD dwValue) {
    return Append((dwValue & 0xFFu) != 0 ? "true" : "false");
}

// "%g" of the double gives the text of "%Lg" and needs no long double support
// from the runtime's printf.
TraceText& TraceText::AppendDouble(double dValue) {
    char szNumber[kNumberSize];
    std::snprintf(szNumber, sizeof(szNumber), "%g", dValue);
    return Append(szNumber);
}
