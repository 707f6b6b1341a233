// Which calls are calls of the library for the platform's snapshot: an
// export's, and every traced function inside one joins it. (The host build's
// snapshots; Windows reads the files at every call.)
#include "interface/export_call.h"
#include "platform/call_snapshot.h"
#include "trace/traced_call.h"

#include <gtest/gtest.h>

namespace {

#ifndef _WIN32

TEST(ExportCallTest, AnExportCallOpensTheSnapshotAndATracedFunctionJoinsIt) {
    ASSERT_EQ(platform::CallSnapshot::Open(), nullptr);
    {
        TracedCall call("Outside::AnyCall");
        EXPECT_EQ(platform::CallSnapshot::Open(), nullptr) << "a traced function alone is no call of the library";
    }
    {
        ExportCall call("KAVORI_Something", 1u);
        platform::CallSnapshot* pOpen = platform::CallSnapshot::Open();
        ASSERT_NE(pOpen, nullptr);
        {
            TracedCall inner("Inside::AnyCall");
            EXPECT_EQ(platform::CallSnapshot::Open(), pOpen);
        }
        EXPECT_EQ(platform::CallSnapshot::Open(), pOpen);
    }
    EXPECT_EQ(platform::CallSnapshot::Open(), nullptr);
}

#endif

}  // namespace
