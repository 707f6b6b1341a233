// The entry point's thread lines, which run under the loader lock: they must
// never wait for the trace lock, which a thread inside a call may hold while it
// waits for the loader lock in turn.
#ifdef _WIN32
#include "interface/process_objects.h"
#include "settings_test_support.h"
#include "trace/trace_log.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace {

std::string ThreadLine(const char* pchWhat) {
    char szLine[64];
    std::snprintf(szLine, sizeof(szLine), "1\t%s the thread [%X]\n", pchWhat,
                  static_cast<unsigned>(GetCurrentThreadId()));
    return szLine;
}

TEST(EntryPointTest, ThreadLinesArePrintedWhenTheTraceLockIsFree) {
    TraceCapture capture;
    OnThreadAttach();
    OnThreadDetach();
    EXPECT_EQ(ThreadLine("Attach to") + ThreadLine("Detach from"), capture.Text());
}

TEST(EntryPointTest, ThreadLinesDoNotWaitForATraceLockAnotherThreadHolds) {
    TraceCapture capture;
    std::mutex mutex;
    std::condition_variable changed;
    bool bHeld = false;
    bool bRelease = false;
    std::thread holder([&] {
        ASSERT_TRUE(TraceLog::TryLock());
        {
            std::unique_lock<std::mutex> lock(mutex);
            bHeld = true;
            changed.notify_all();
            changed.wait(lock, [&] { return bRelease; });
        }
        TraceLog::Unlock();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return bHeld; });
    }
    // Before, these waited for the holder: under the loader lock, for good.
    std::future<void> lines = std::async(std::launch::async, [] {
        OnThreadAttach();
        OnThreadDetach();
    });
    bool bReturned = lines.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    {
        std::lock_guard<std::mutex> lock(mutex);
        bRelease = true;
        changed.notify_all();
    }
    holder.join();
    lines.wait();
    EXPECT_TRUE(bReturned) << "a thread line waited for the trace lock";
    EXPECT_EQ("", capture.Text()) << "left out rather than waited for";
}

}  // namespace
#endif
