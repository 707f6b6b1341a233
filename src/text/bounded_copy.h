// The one bounded copy into fixed buffers: copies at most nSize - 1 bytes and
// always terminates. FitsBounded tells beforehand whether the copy is whole.
#pragma once

#include <cstddef>
#include <cstring>

inline void CopyBounded(char* pchDest, size_t nSize, const char* pchSource) {
    if (pchDest == nullptr || nSize == 0) {
        return;
    }
    size_t cch = 0;
    if (pchSource != nullptr) {
        while (cch < nSize - 1 && pchSource[cch] != '\0') {
            ++cch;
        }
        std::memcpy(pchDest, pchSource, cch);
    }
    pchDest[cch] = '\0';
}

// True when the text and its terminator fit in nSize bytes; reads no further.
inline bool FitsBounded(const char* pchSource, size_t nSize) {
    if (pchSource == nullptr) {
        return false;
    }
    for (size_t cch = 0; cch < nSize; ++cch) {
        if (pchSource[cch] == '\0') {
            return true;
        }
    }
    return false;
}
