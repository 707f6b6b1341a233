// The section and key lists of the INI calls: zero-terminated names, the
// list ending with an empty one.
#pragma once

#include "platform/platform.h"

#include <string>
#include <vector>

inline std::vector<std::string> SplitList(const std::vector<char>& aBuffer, DWORD dwLength) {
    std::vector<std::string> aNames;
    size_t nStart = 0;
    for (size_t i = 0; i < dwLength; ++i) {
        if (aBuffer[i] == '\0') {
            aNames.emplace_back(&aBuffer[nStart], i - nStart);
            nStart = i + 1;
        }
    }
    return aNames;
}
