// A bounded text (at most 255 characters) built in one chain of appenders,
// one for each form an argument takes in a scope text.
#pragma once

#include "platform/platform.h"

#include <cstddef>

class TraceText {
public:
    static constexpr size_t kTextSize = 256;

    // Inline: every traced call makes one, and most never write to it.
    TraceText() { szText[0] = '\0'; }
    // The text itself; a null text adds nothing.
    TraceText& Append(const char* pchText);
    // "%ld"
    TraceText& AppendSigned(LONG nValue);
    // "%lu": -1 shows as 4294967295.
    TraceText& AppendUnsigned(DWORD dwValue);
    // "%lu" of the low 16 bits (a resource identifier).
    TraceText& AppendUnsigned16(DWORD dwValue);
    // "0x" and at least eight upper-case hexadecimal digits (exactly eight on 32 bits).
    TraceText& AppendPointer(const void* pValue);
    // One character; a zero character adds nothing.
    TraceText& AppendChar(char chValue);
    // "true" when the low 8 bits are not all zero, else "false".
    TraceText& AppendBool(DWORD dwValue);
    // The general floating form: six significant digits, trailing zeros dropped.
    TraceText& AppendDouble(double dValue);
    // A line end, in place of the last character when the text is full: a
    // cut line keeps its end, so the next line starts on a line of its own.
    TraceText& EndLine();
    const char* Text() const { return szText; }

private:
    // Only what is in use is cleared: a traced call makes one of these.
    char szText[kTextSize];
    size_t cchText{0};
};
