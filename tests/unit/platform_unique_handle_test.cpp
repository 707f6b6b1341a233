// The handle owner: every handle it is given is closed exactly once, and
// never the "none" value.
#include "platform/unique_handle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The handles closed so far, in the order of closing. The tests compare it whole, so a handle
// closed twice shows as a repeated number.
std::vector<int> g_aClosed;

// Lets plain integers act as handles, with -1 for "none"; closing one just records it.
struct CountedTraits {
    using Handle = int;
    static constexpr Handle None() { return -1; }
    static void Close(Handle h) { g_aClosed.push_back(h); }
};
using Owner = UniqueHandle<CountedTraits>;

// Stands in for a call that opens a handle into an out-parameter.
void OpenInto(int* ph, int h) {
    *ph = h;
}

class UniqueHandleTest : public ::testing::Test {
protected:
    // The record is global and would otherwise carry over from the test before.
    void SetUp() override { g_aClosed.clear(); }
};

TEST_F(UniqueHandleTest, ClosesWhatItOwnsOnceOnEveryWayOut) {
    {
        Owner empty;
        EXPECT_FALSE(empty);
        Owner owner(3);
        EXPECT_TRUE(owner);
        EXPECT_EQ(3, owner.get());
    }
    // Only 3 is recorded: the empty owner did not close its -1.
    EXPECT_EQ(std::vector<int>({3}), g_aClosed);

    g_aClosed.clear();
    Owner owner(4);
    // Closes 4 and takes 5. After release has given 5 away, the later reset finds nothing to
    // close.
    owner.reset(5);
    EXPECT_EQ(std::vector<int>({4}), g_aClosed);
    EXPECT_EQ(5, owner.release());
    EXPECT_FALSE(owner);
    owner.reset();
    EXPECT_EQ(std::vector<int>({4}), g_aClosed) << "a released handle is the caller's";
}

TEST_F(UniqueHandleTest, MovingHandsOverWithoutClosing) {
    Owner first(7);
    Owner second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(7, second.get());
    Owner third(8);
    // The assignment closes the 8 that third held, while 7 merely changes its owner.
    third = std::move(second);
    EXPECT_EQ(std::vector<int>({8}), g_aClosed);
    EXPECT_EQ(7, third.get());
    // The move goes through a reference, since compilers may warn about a self-move written
    // directly.
    Owner& alias = third;
    third = std::move(alias);
    EXPECT_EQ(7, third.get()) << "moving onto itself keeps the handle";
    EXPECT_EQ(std::vector<int>({8}), g_aClosed);
}

TEST_F(UniqueHandleTest, PutClosesTheOldHandleBeforeTheCallFillsIt) {
    Owner owner(1);
    OpenInto(owner.put(), 2);
    EXPECT_EQ(std::vector<int>({1}), g_aClosed);
    EXPECT_EQ(2, owner.get());
    // put has closed 2 before the call stores "none", and that value must not be closed later.
    OpenInto(owner.put(), CountedTraits::None());
    EXPECT_FALSE(owner) << "a failed open leaves the owner empty";
    EXPECT_EQ(std::vector<int>({1, 2}), g_aClosed);
}

}  // namespace
