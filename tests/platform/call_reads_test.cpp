// Reads of INI files inside one call of the library, as a program makes them:
// back and forth between two files, with writes in between. On Windows every
// read reads the file; the host build serves a call's reads from what it
// looked at, and must still show every write made meanwhile.
#include "platform/call_snapshot.h"
#include "platform/platform.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const DWORD kTextSize = 64;

std::string ReadKey(const std::string& strFile, const char* pchSection, const char* pchKey) {
    char szText[kTextSize];
    DWORD cch = GetPrivateProfileStringA(pchSection, pchKey, "<absent>", szText, kTextSize, strFile.c_str());
    return std::string(szText, cch);
}

// Who makes a write while the reading thread's call goes on.
struct Writer {
    const char* pchName;
    std::function<void(const std::function<void()>&)> fnRun;
};

const Writer kWriters[] = {
    {"the reading thread", [](const std::function<void()>& fnWrite) { fnWrite(); }},
    {"another thread, outside any call", [](const std::function<void()>& fnWrite) { std::thread(fnWrite).join(); }},
    {"another thread, in a call of its own",
     [](const std::function<void()>& fnWrite) {
         std::thread([&] {
             platform::CallSnapshot call;
             fnWrite();
         }).join();
     }},
};

TEST(CallReadsTest, ReadsAfterAWriteInTheCallSeeIt) {
    struct Change {
        const char* pchName;
        const char* pchKey;
        const char* pchValue;  // null: the key goes
        const char* pchExpected;
    };
    const Change kChanges[] = {
        {"a new value", "A", "changed", "changed"},
        {"a new key", "New", "added", "added"},
        {"a key deleted", "A", nullptr, "<absent>"},
    };
    for (const Writer& writer : kWriters) {
        for (const Change& change : kChanges) {
            SCOPED_TRACE(std::string(writer.pchName) + ", " + change.pchName);
            TempDir dir;
            const std::string strFirst = dir.File("first.ini");
            const std::string strSecond = dir.File("second.ini");
            WriteFileBytes(strFirst, "[S]\r\nA=1\r\nB=2\r\nN=7\r\n");
            WriteFileBytes(strSecond, "[T]\r\nC=3\r\n");
            platform::CallSnapshot call;
            // Twice around both files, so that each has been read more than once in this call.
            for (int nRound = 0; nRound < 2; ++nRound) {
                ASSERT_EQ(ReadKey(strFirst, "S", "A"), "1");
                ASSERT_EQ(ReadKey(strSecond, "T", "C"), "3");
                ASSERT_EQ(ReadKey(strFirst, "S", "New"), "<absent>");
                ASSERT_EQ(GetPrivateProfileIntA("S", "N", 0, strFirst.c_str()), 7u);
            }
            writer.fnRun([&] {
                EXPECT_TRUE(WritePrivateProfileStringA("S", change.pchKey, change.pchValue, strFirst.c_str()));
            });
            EXPECT_EQ(ReadKey(strFirst, "S", change.pchKey), change.pchExpected);
            EXPECT_EQ(ReadKey(strFirst, "S", "B"), "2");
            EXPECT_EQ(GetPrivateProfileIntA("S", "N", 0, strFirst.c_str()), 7u);
            EXPECT_EQ(ReadKey(strSecond, "T", "C"), "3");
            // And the other file's write, after this one's.
            writer.fnRun([&] { EXPECT_TRUE(WritePrivateProfileStringA("T", "C", "30", strSecond.c_str())); });
            EXPECT_EQ(ReadKey(strSecond, "T", "C"), "30");
            EXPECT_EQ(ReadKey(strFirst, "S", change.pchKey), change.pchExpected);
        }
    }
}

#ifndef _WIN32

// The outermost snapshot is the call: an inner one joins it, and ending the
// inner one ends nothing.
TEST(CallReadsTest, AnInnerSnapshotJoinsTheOutermostOne) {
    EXPECT_EQ(platform::CallSnapshot::Open(), nullptr);
    unsigned long long nFirstEpoch = 0;
    {
        platform::CallSnapshot outer;
        ASSERT_EQ(platform::CallSnapshot::Open(), &outer);
        nFirstEpoch = outer.Epoch();
        EXPECT_NE(nFirstEpoch, 0u);
        {
            platform::CallSnapshot inner;
            EXPECT_EQ(platform::CallSnapshot::Open(), &outer);
        }
        EXPECT_EQ(platform::CallSnapshot::Open(), &outer);
        // Another thread's call is its own.
        std::thread([&] {
            EXPECT_EQ(platform::CallSnapshot::Open(), nullptr);
            platform::CallSnapshot other;
            EXPECT_EQ(platform::CallSnapshot::Open(), &other);
            EXPECT_NE(other.Epoch(), nFirstEpoch);
        }).join();
        EXPECT_EQ(platform::CallSnapshot::Open(), &outer);
    }
    EXPECT_EQ(platform::CallSnapshot::Open(), nullptr);
    platform::CallSnapshot next;
    EXPECT_NE(next.Epoch(), nFirstEpoch);
}

#if KAVORI_FAST_PATHS

// What a call remembers is the outermost snapshot's: held while any snapshot
// of the call is open, given back when the call ends, and only after the call
// is closed, so that what a release destroys finds no call open.
TEST(CallReadsTest, TheCallGivesBackWhatItRemembersWhenItEnds) {
    const int kHeld = 4;
    bool abReleased[kHeld] = {};
    bool abOpenAtRelease[kHeld] = {};
    auto held = [&](int n) {
        return std::shared_ptr<const int>(new int(n), [&, n](const int* pn) {
            abReleased[n] = true;
            abOpenAtRelease[n] = platform::CallSnapshot::Open() != nullptr;
            delete pn;
        });
    };
    const int nFirstOwner = 1;
    const int nSecondOwner = 2;
    {
        platform::CallSnapshot outer;
        {
            platform::CallSnapshot inner;
            platform::CallSnapshot::Open()->MemoOf(&nFirstOwner)->Keep(1, held(0));
        }
        EXPECT_FALSE(abReleased[0]) << "the inner snapshot owns nothing";
        // Each owner has slots of its own: another's versions take none of them.
        outer.MemoOf(&nSecondOwner)->Keep(1, held(1));
        outer.MemoOf(&nSecondOwner)->Keep(1, held(2));
        EXPECT_FALSE(abReleased[0]);
        EXPECT_FALSE(abReleased[1]);
        // A version of another state can no longer serve and goes first.
        outer.MemoOf(&nFirstOwner)->Keep(2, held(3));
        EXPECT_TRUE(abReleased[0]);
        EXPECT_FALSE(abReleased[1] || abReleased[2] || abReleased[3]);
    }
    for (int n = 1; n < kHeld; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(abReleased[n]);
        EXPECT_FALSE(abOpenAtRelease[n]);
    }
}

#endif

// Threads reading in calls of their own while another writes: each reader
// sees the writes in their order, never an older value after a newer one,
// and a call after the writer is done sees the last write. (The host layer's
// own promise: Windows writes the file in place.)
TEST(CallReadsTest, ReadersInCallsOfTheirOwnSeeAWritersValuesInOrder) {
    const int kReaders = 3;
    const int kWrites = 40;
    const int kCallsPerReader = 60;
    TempDir dir;
    const std::string strCounted = dir.File("counted.ini");
    const std::string strFixed = dir.File("fixed.ini");
    WriteFileBytes(strCounted, "[S]\r\nCount=0\r\n");
    WriteFileBytes(strFixed, "[T]\r\nC=3\r\n");
    std::vector<std::string> aFailures(kReaders);
    std::vector<std::thread> aReaders;
    for (int nReader = 0; nReader < kReaders; ++nReader) {
        aReaders.emplace_back([&, nReader] {
            UINT uLast = 0;
            for (int nCall = 0; nCall < kCallsPerReader && aFailures[nReader].empty(); ++nCall) {
                platform::CallSnapshot call;
                for (int nRead = 0; nRead < 4; ++nRead) {
                    UINT uCount = GetPrivateProfileIntA("S", "Count", -1, strCounted.c_str());
                    std::string strFixedValue = ReadKey(strFixed, "T", "C");
                    if (uCount < uLast || uCount > static_cast<UINT>(kWrites) || strFixedValue != "3") {
                        aFailures[nReader] = "read " + std::to_string(uCount) + " after " + std::to_string(uLast) +
                                             ", and " + strFixedValue;
                        break;
                    }
                    uLast = uCount;
                }
            }
        });
    }
    std::thread writer([&] {
        for (int n = 1; n <= kWrites; ++n) {
            EXPECT_TRUE(WritePrivateProfileStringA("S", "Count", std::to_string(n).c_str(), strCounted.c_str()));
        }
    });
    writer.join();
    for (std::thread& reader : aReaders) {
        reader.join();
    }
    for (int nReader = 0; nReader < kReaders; ++nReader) {
        EXPECT_EQ(aFailures[nReader], "") << "reader " << nReader;
    }
    platform::CallSnapshot call;
    EXPECT_EQ(GetPrivateProfileIntA("S", "Count", -1, strCounted.c_str()), static_cast<UINT>(kWrites));
}

#endif

}  // namespace
