#include "trace/trace_text.h"

#include <cstdio>

TraceText::TraceText() : m_szText{}, m_cchText(0) {}

TraceText& TraceText::Append(const char* pchText) {
    if (pchText == nullptr) {
        return *this;
    }
    while (m_cchText < kTextSize - 1 && *pchText != '\0') {
        m_szText[m_cchText++] = *pchText++;
    }
    m_szText[m_cchText] = '\0';
    return *this;
}

TraceText& TraceText::AppendSigned(LONG nValue) {
    char szNumber[16];
    std::snprintf(szNumber, sizeof(szNumber), "%ld", static_cast<long>(nValue));
    return Append(szNumber);
}

TraceText& TraceText::AppendUnsigned(DWORD dwValue) {
    char szNumber[16];
    std::snprintf(szNumber, sizeof(szNumber), "%lu", static_cast<unsigned long>(dwValue));
    return Append(szNumber);
}

TraceText& TraceText::AppendUnsigned16(DWORD dwValue) {
    return AppendUnsigned(dwValue & 0xFFFFu);
}

TraceText& TraceText::AppendPointer(const void* pValue) {
    char szNumber[32];
    std::snprintf(szNumber, sizeof(szNumber), "0x%08llX",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pValue)));
    return Append(szNumber);
}

TraceText& TraceText::AppendChar(char chValue) {
    char szChar[2] = {chValue, '\0'};
    return Append(szChar);
}

TraceText& TraceText::AppendBool(DWORD dwValue) {
    return Append((dwValue & 0xFFu) != 0 ? "true" : "false");
}

TraceText& TraceText::AppendDouble(double dValue) {
    char szNumber[64];
    std::snprintf(szNumber, sizeof(szNumber), "%Lg", static_cast<long double>(dValue));
    return Append(szNumber);
}
