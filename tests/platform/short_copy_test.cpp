// The short copy against the library's own move, for every length it takes
// and ranges that overlap either way: the same bytes, and none beyond.
#include "text/short_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ShortCopyTest, EveryLengthAndOverlapMovesAsMemmoveDoes) {
    const size_t kBuffer = 3 * kLongestShortMove;
    const size_t kBase = kLongestShortMove;
    for (size_t cb = 0; cb <= kLongestShortMove; ++cb) {
        for (int nShift = -17; nShift <= 17; ++nShift) {
            char achExpected[kBuffer];
            char achActual[kBuffer];
            for (size_t n = 0; n < kBuffer; ++n) {
                achExpected[n] = achActual[n] = static_cast<char>(n * 7 + 1);
            }
            size_t nTo = static_cast<size_t>(static_cast<int>(kBase) + nShift);
            std::memmove(achExpected + nTo, achExpected + kBase, cb);
            MoveShort(achActual + nTo, achActual + kBase, cb);
            ASSERT_EQ(std::string(achActual, kBuffer), std::string(achExpected, kBuffer))
                << cb << " bytes moved by " << nShift;
        }
    }
}

}  // namespace
