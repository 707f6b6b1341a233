// Short copies in a few loads and stores that may overlap, where a call of the
// library would cost more than the copy: most names and values are short.
// Every byte is loaded before any is stored, so the two ranges may overlap.
#pragma once

#include "platform/fast_paths.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The longest copy MoveShort takes.
constexpr size_t kLongestShortMove = 48;

namespace short_copy_detail {

struct Bytes16 {
    char ach[16];
};

// The first and the last sizeof(Word) bytes, which cover cb bytes when cb is
// from one to two words.
template <typename Word>
inline void MoveEnds(char* pchTo, const char* pchFrom, size_t cb) {
    Word head;
    Word tail;
    std::memcpy(&head, pchFrom, sizeof(Word));
    std::memcpy(&tail, pchFrom + cb - sizeof(Word), sizeof(Word));
    std::memcpy(pchTo, &head, sizeof(Word));
    std::memcpy(pchTo + cb - sizeof(Word), &tail, sizeof(Word));
}

}  // namespace short_copy_detail

// cb bytes, 0 to kLongestShortMove.
inline void MoveShort(char* pchTo, const char* pchFrom, size_t cb) {
#if !KAVORI_FAST_PATHS
    if (cb > 0) {
        std::memmove(pchTo, pchFrom, cb);
    }
#else
    using namespace short_copy_detail;
    if (cb > 2 * sizeof(Bytes16)) {
        Bytes16 aHead[2];
        Bytes16 tail;
        std::memcpy(aHead, pchFrom, sizeof(aHead));
        std::memcpy(&tail, pchFrom + cb - sizeof(tail), sizeof(tail));
        std::memcpy(pchTo, aHead, sizeof(aHead));
        std::memcpy(pchTo + cb - sizeof(tail), &tail, sizeof(tail));
    } else if (cb >= sizeof(Bytes16)) {
        MoveEnds<Bytes16>(pchTo, pchFrom, cb);
    } else if (cb >= sizeof(uint64_t)) {
        MoveEnds<uint64_t>(pchTo, pchFrom, cb);
    } else if (cb >= sizeof(uint32_t)) {
        MoveEnds<uint32_t>(pchTo, pchFrom, cb);
    } else if (cb > 0) {
        // 1 to 3 bytes: the first, the middle and the last cover them.
        char chFirst = pchFrom[0];
        char chMiddle = pchFrom[cb / 2];
        char chLast = pchFrom[cb - 1];
        pchTo[0] = chFirst;
        pchTo[cb / 2] = chMiddle;
        pchTo[cb - 1] = chLast;
    }
#endif
}
