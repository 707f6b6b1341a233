// The blanks the platform's INI calls trim around lines, names, "=" and
// values: tab to carriage return, space, and ^Z, an end-of-file mark of old
// editors. One definition for the host layer, the write's read-back and the
// checker, so that all three trim as the platform does.
#pragma once

#include <cstdint>
#include <string_view>

inline bool IsIniBlank(char ch) {
    const uint64_t kBlanks = (uint64_t{0x1f} << '\t') | (uint64_t{1} << ' ') | (uint64_t{1} << 0x1a);
    auto uch = static_cast<unsigned char>(ch);
    return uch <= ' ' && ((kBlanks >> uch) & 1) != 0;
}

inline std::string_view TrimIniBlanks(std::string_view strText) {
    size_t nBegin = 0;
    size_t nEnd = strText.size();
    while (nBegin < nEnd && IsIniBlank(strText[nBegin])) {
        ++nBegin;
    }
    while (nEnd > nBegin && IsIniBlank(strText[nEnd - 1])) {
        --nEnd;
    }
    return strText.substr(nBegin, nEnd - nBegin);
}
