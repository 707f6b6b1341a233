// Reads of a file that the current call has looked at already are served
// from the parsed text kept for it: they make no heap allocation. The library
// makes thousands of them per initialisation. This program counts the
// allocations of the calling thread through its own global operator new, so
// it is a program of its own.
#include "platform/call_snapshot.h"
#include "platform/platform.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// Counted on the thread that arms the count, so that GoogleTest's own
// threads and allocations outside a measured call do not count.
thread_local bool t_bCounting = false;
thread_local unsigned long t_nAllocations = 0;

// The operator new forms below all end here. The memory comes from malloc, since using new would
// recurse. A size of 0 becomes 1 because malloc(0) may return null, while operator new has to
// return a distinct pointer.
void* Allocate(std::size_t cb) {
    if (t_bCounting) {
        ++t_nAllocations;
    }
    void* p = std::malloc(cb == 0 ? 1 : cb);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

// The allocations that fnCall makes on this thread.
template <typename Call>
unsigned long AllocationsOf(Call fnCall) {
    // Starting from zero makes every measurement independent of earlier ones on this thread.
    t_nAllocations = 0;
    t_bCounting = true;
    fnCall();
    t_bCounting = false;
    return t_nAllocations;
}

}  // namespace

void* operator new(std::size_t cb) {
    return Allocate(cb);
}
void* operator new[](std::size_t cb) {
    return Allocate(cb);
}
// The nothrow forms report failure as null. The exception has to be caught here, as one leaving a
// noexcept function would end the program.
void* operator new(std::size_t cb, const std::nothrow_t&) noexcept {
    try {
        return Allocate(cb);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t cb, const std::nothrow_t&) noexcept {
    try {
        return Allocate(cb);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
// The delete forms are replaced along with the new forms, because memory from malloc has to go
// back through free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// The compiler may choose this form when it knows the size; free has no use for it.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// Called when a constructor throws inside a nothrow new expression.
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

// Put into the whole buffer before a read, so that a byte still holding it shows the read did not
// reach there.
const unsigned char kFill = 0xcc;

const char kFile[] =
    "[General]\r\n"
    "Key=Value\r\n"
    "  Spaced Key  =   spaced value   \r\n"
    "Quoted=\"a quoted value\"\r\n"
    "Number=  -42A\r\n"
    "Long=a value that is longer than any short text kept inside a string object\r\n"
    "[Second]\r\n"
    "Other=1\r\n"
    "[A section with a name too long for a short string]\r\n"
    "A key with a name too long for a short string=found\r\n";

// dwSize is the buffer size passed to the read, terminator included. The expected count is given
// separately because the key and section lists contain null characters, where strlen would stop
// early.
struct ReadCase {
    const char* pchName;
    const char* pchSection;
    const char* pchKey;
    const char* pchDefault;
    DWORD dwSize;
    const char* pchExpected;
    DWORD dwExpected;  // the count returned
};

// The counting hook itself must see an allocation, or no result below means anything.
TEST(CachedReadTest, TheHookCountsAllocations) {
    // A hundred characters do not fit inside the string object itself, so the assignment has to go
    // to the heap.
    std::string strShort;
    EXPECT_GE(AllocationsOf([&] { strShort.assign(100, 'x'); }), 1u);
}

TEST(CachedReadTest, StringReadsOfALookedAtFileAllocateNothing) {
    // A cut value leaves room for one terminator: size 6 returns 5. A cut list leaves room for
    // two: size 8 returns 6. An uncut list counts the null after every name, so the five keys give
    // 4 + 11 + 7 + 7 + 5 = 34.
    const ReadCase cases[] = {
        {"key found", "General", "Key", "none", 64, "Value", 5},
        {"names trimmed and of another case", "  general ", " SPACED KEY ", "none", 64, "spaced value", 12},
        {"long names", " a section with a name too long for a short string ",
         "  A KEY with a name too long for a short string", "none", 64, "found", 5},
        {"key missing, with a default", "General", "Missing", "a default that is long enough to need the heap   ", 64,
         "a default that is long enough to need the heap", 46},
        {"section missing, with a quoted default", "Missing", "Key", "\"quoted default\"", 64, "quoted default", 14},
        {"quoted value", "General", "Quoted", "none", 64, "a quoted value", 14},
        {"quoted value cut by the buffer", "General", "Quoted", "none", 6, "a quo", 5},
        {"value cut by the buffer", "General", "Long", "none", 8, "a value", 7},
        {"long value", "General", "Long", "none", 128,
         "a value that is longer than any short text kept inside a string object", 70},
        {"key list", "General", nullptr, "none", 128, "Key\0Spaced Key\0Quoted\0Number\0Long\0", 34},
        {"key list cut", "General", nullptr, "none", 8, "Key\0Sp", 6},
        {"key list of a missing section", "Missing", nullptr, "none", 64, "none", 4},
        {"section list", nullptr, nullptr, "none", 128,
         "General\0Second\0A section with a name too long for a short string\0", 65},
    };
    TempDir dir;
    std::string strPath = dir.File("a folder name long enough for the heap.ini");
    WriteFileBytes(strPath, kFile);
    // Lives until the test ends, so the warming read and the measured reads belong to the same
    // call.
    platform::CallSnapshot call;
    char szWarm[8];
    // The call's first look reads and parses the file.
    GetPrivateProfileStringA("General", "Key", "", szWarm, sizeof(szWarm), strPath.c_str());
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.pchName);
        char achBuffer[256];
        std::memset(achBuffer, kFill, sizeof(achBuffer));
        DWORD dwResult = 0;
        // Just the read is measured. The comparisons below build strings of their own, which may
        // allocate, and so stay outside the lambda.
        unsigned long nAllocations = AllocationsOf([&] {
            dwResult =
                GetPrivateProfileStringA(c.pchSection, c.pchKey, c.pchDefault, achBuffer, c.dwSize, strPath.c_str());
        });
        EXPECT_EQ(nAllocations, 0u);
        // Fatal, because the lines below use the count as a length and as an index into the
        // buffer.
        ASSERT_EQ(dwResult, c.dwExpected);
        // Both strings are built with an explicit length, so a list is compared past its first
        // null.
        EXPECT_EQ(std::string(achBuffer, dwResult), std::string(c.pchExpected, c.dwExpected));
        EXPECT_EQ(achBuffer[dwResult], '\0');
        // The first byte beyond the size passed must still hold the fill. The largest size in the
        // table is 128, well inside the 256 bytes.
        EXPECT_EQ(static_cast<unsigned char>(achBuffer[c.dwSize]), kFill) << "written past the buffer";
    }
}

TEST(CachedReadTest, IntegerReadsOfALookedAtFileAllocateNothing) {
    struct IntCase {
        const char* pchSection;
        const char* pchKey;
        INT nDefault;
        UINT uExpected;
    };
    // "-42A" is read up to the letter, and -42 comes back as the unsigned 4294967254. The default
    // of 7 is for a missing key: "Value" is present but has no digits, so it gives 0.
    const IntCase cases[] = {
        {"General", "Number", 7, static_cast<UINT>(-42)},
        {"Second", "other", 7, 1},
        {"General", "Missing", 7, 7},
        {"General", "Key", 7, 0},
    };
    TempDir dir;
    std::string strPath = dir.File("a folder name long enough for the heap.ini");
    WriteFileBytes(strPath, kFile);
    platform::CallSnapshot call;
    // The warming read: it makes the file one that this call has looked at before counting starts.
    GetPrivateProfileIntA("General", "Number", 0, strPath.c_str());
    for (const IntCase& c : cases) {
        SCOPED_TRACE(std::string(c.pchSection) + "/" + c.pchKey);
        UINT uResult = 0;
        EXPECT_EQ(AllocationsOf(
                      [&] { uResult = GetPrivateProfileIntA(c.pchSection, c.pchKey, c.nDefault, strPath.c_str()); }),
                  0u);
        EXPECT_EQ(uResult, c.uExpected);
    }
}

}  // namespace
