// The one bounded copy into fixed buffers: copies at most nSize - 1 bytes and
// always terminates.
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
