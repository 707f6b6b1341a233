#include "settings/settings_memory.h"
#include "settings/value.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Values of many sizes made, half of them destroyed and made again in
// another order: every text stays as it was given, whichever blocks went
// back and were taken again.
TEST(SettingsMemory, BlocksGivenBackAreTakenAgainWithoutTouchingOthers) {
    const size_t nBefore = SettingsMemory::BlocksInUse();
    auto textOf = [](size_t n, int nRound) {
        return std::string(n % 300, static_cast<char>('a' + (n + static_cast<size_t>(nRound)) % 26));
    };
    std::vector<std::unique_ptr<Value>> apValues(2000);
    for (size_t n = 0; n < apValues.size(); ++n) {
        apValues[n] = std::make_unique<StringValue>(textOf(n, 0).c_str());
    }
    for (size_t n = 0; n < apValues.size(); n += 2) {
        apValues[n].reset();
    }
    for (size_t n = apValues.size(); n-- > 0;) {
        if (n % 2 == 0) {
            apValues[n] = (n % 4 == 0) ? std::unique_ptr<Value>(std::make_unique<IntegerValue>(static_cast<LONG>(n)))
                                       : std::unique_ptr<Value>(std::make_unique<StringValue>(textOf(n, 1).c_str()));
        }
    }
    for (size_t n = 0; n < apValues.size(); ++n) {
        SCOPED_TRACE(n);
        if (n % 4 == 0) {
            ASSERT_EQ(kTypeInteger, apValues[n]->GetType());
            EXPECT_EQ(static_cast<LONG>(n), static_cast<IntegerValue*>(apValues[n].get())->GetInteger());
        } else {
            ASSERT_EQ(kTypeString, apValues[n]->GetType());
            EXPECT_EQ(textOf(n, n % 2 == 0 ? 1 : 0), static_cast<StringValue*>(apValues[n].get())->GetText());
        }
    }
    EXPECT_GT(SettingsMemory::BlocksInUse(), nBefore);
    apValues.clear();
    EXPECT_EQ(nBefore, SettingsMemory::BlocksInUse()) << "every block went back";
}

// Making and destroying the same values again takes the blocks given back:
// the heap holds no more than the most that was in use.
TEST(SettingsMemory, BlocksGivenBackServeTheNextRound) {
    auto round = [] {
        std::vector<std::unique_ptr<Value>> apValues;
        for (int n = 0; n < 3000; ++n) {
            apValues.push_back(std::make_unique<IntegerValue>(n));
            apValues.push_back(std::make_unique<StringValue>(std::string(static_cast<size_t>(n % 200), 'r').c_str()));
        }
    };
    // Something kept meanwhile, so that the chunks are not all given back between the rounds.
    IntegerValue* pKept = new IntegerValue(1);
    round();
    size_t nChunks = SettingsMemory::ChunksHeld();
    EXPECT_GT(nChunks, 0u);
    for (int n = 0; n < 3; ++n) {
        round();
        EXPECT_EQ(nChunks, SettingsMemory::ChunksHeld()) << "round " << n;
    }
    delete pKept;
}

#ifdef KAVORI_POISONED_HEAP

// The heap's memory is checked as the system's would be: a block given back,
// and the room after a block's end, cannot be touched.
TEST(SettingsMemoryDeathTest, AReleasedBlockAndTheRoomAfterABlockArePoisoned) {
    EXPECT_DEATH(
        {
            auto* pValue = new IntegerValue(5);
            volatile char* pchInside = reinterpret_cast<volatile char*>(pValue) + 8;
            delete pValue;
            *pchInside = 6;
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            // 20 bytes asked: the block is 32 bytes long.
            auto* pchBlock = static_cast<volatile char*>(SettingsMemory::Allocate(20));
            pchBlock[19] = 'a';
            pchBlock[20] = 'b';
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            SettingsBuffer pchBuffer = MakeBuffer(10);
            volatile char* pchLost = pchBuffer.get();
            pchBuffer.reset();
            pchLost[0] = 'x';
        },
        "use-after-poison");
}

#endif

#ifndef NDEBUG

// The heap takes no lock: a second thread inside it at the same time is a
// fault of the caller, and a debug build stops there.
TEST(SettingsMemoryDeathTest, TwoThreadsInTheHeapAtOnceEndTheProcess) {
    EXPECT_DEATH(
        {
            // This thread is inside the heap while another one comes in.
            SettingsMemory::detail::OneThreadAtATime inside;
            std::thread([] { SettingsMemory::Release(SettingsMemory::Allocate(16), 16); }).join();
        },
        "used by two threads at once");
    // One after the other is right.
    std::thread([] { SettingsMemory::Release(SettingsMemory::Allocate(16), 16); }).join();
    SettingsMemory::Release(SettingsMemory::Allocate(16), 16);
}

#endif

TEST(SettingsMemory, TheFailureSwitchCoversTheHeapsBuffers) {
    AllocationFailure failure(1);
    SettingsBuffer pFirst = MakeBuffer(10);
    ASSERT_NE(nullptr, pFirst);
    for (size_t n = 0; n < 10; ++n) {
        EXPECT_EQ('\0', pFirst[n]) << "zero-filled";
    }
    EXPECT_EQ(nullptr, MakeBuffer(10));
}

}  // namespace
