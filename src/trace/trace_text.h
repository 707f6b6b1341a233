// A bounded text (at most 255 characters) built in one chain of appenders.
#pragma once

#include "platform/platform.h"

#include <cstddef>

class TraceText {
public:
    static constexpr size_t kTextSize = 256;

    TraceText();
    TraceText& Append(const char* pchText);
    TraceText& AppendSigned(LONG nValue);
    TraceText& AppendUnsigned(DWORD dwValue);
    TraceText& AppendUnsigned16(DWORD dwValue);
    TraceText& AppendPointer(const void* pValue);
    TraceText& AppendChar(char chValue);
    TraceText& AppendBool(DWORD dwValue);
    TraceText& AppendDouble(double dValue);
    const char* Text() const { return m_szText; }

private:
    char m_szText[kTextSize];
    size_t m_cchText;
};
