// Writes under a limit on the size of files, which stands in for a quota or
// a full disk: a write that the file cannot hold is reported as failed, also
// where the platform says it is done. The platform_write_limit test runs this
// program under the limit, with the files it names made beforehand.
#include "platform/platform.h"
#include "platform/profile_write.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(WriteLimitTest, AWriteTheFileCannotHoldIsReportedAsFailed) {
    const char* pchBig = std::getenv("KAVORI_TEST_BIG_INI");
    const char* pchSmall = std::getenv("KAVORI_TEST_SMALL_INI");
    if (pchBig == nullptr || pchSmall == nullptr) {
        GTEST_SKIP() << "run by platform_write_limit, under a limit on the size of files";
    }
    // Within the limit a write is done and reads back.
    EXPECT_TRUE(WriteProfileSerialized("S", "k", "within the limit", pchSmall));
    EXPECT_TRUE(WriteProfileSerialized("S", "k", nullptr, pchSmall));
    // Past it the file is not what was asked, whatever the platform answers.
    EXPECT_FALSE(WriteProfileSerialized("S", "key09999", "changed", pchBig));
    EXPECT_FALSE(WriteProfileSerialized("T", "new", "in a new section at the end", pchBig));
}

}  // namespace
