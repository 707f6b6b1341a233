// Every allocation of the settings layer goes through here, so that running
// out of memory is reported as a status instead of thrown, and so that tests
// can make allocations fail on purpose.
//
// The small objects the layer makes in great numbers (values, their texts,
// settings, holders) come from a heap of its own: blocks of a few sizes kept
// on free lists, so that making and destroying a suite's products costs a few
// instructions per object. The heap takes no lock of its own: the layer is
// only ever used under the export lock (or, in tests, from one thread); a
// debug build ends the process when two threads are in it at once.
//
// Under AddressSanitizer the free blocks, the slack after each block and the
// chunks not yet carved are poisoned, so that a use after release or a write
// past a block's end shows although the memory stays the heap's.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#ifndef NDEBUG
#include <atomic>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAVORI_POISONED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KAVORI_POISONED_HEAP 1
#endif

#ifdef KAVORI_POISONED_HEAP
#include <sanitizer/asan_interface.h>
#define KAVORI_HEAP_POISON(pBlock, cbSize) ASAN_POISON_MEMORY_REGION(pBlock, cbSize)
#define KAVORI_HEAP_UNPOISON(pBlock, cbSize) ASAN_UNPOISON_MEMORY_REGION(pBlock, cbSize)
#else
#define KAVORI_HEAP_POISON(pBlock, cbSize) ((void)(pBlock), (void)(cbSize))
#define KAVORI_HEAP_UNPOISON(pBlock, cbSize) ((void)(pBlock), (void)(cbSize))
#endif

namespace SettingsMemory {

namespace detail {
// Allocations left before the test switch trips; negative: never.
extern int g_nAllocationsLeft;
bool CountAllocation();

// Small blocks are multiples of the granule, up to kLargestSmall; larger
// ones multiples of kLargeGranule up to kLargestBlock (a repository's blocks
// of settings, long texts). Beyond that they come from the system directly.
constexpr size_t kGranule = 16;
constexpr size_t kSmallClasses = 16;
constexpr size_t kLargestSmall = kGranule * kSmallClasses;
constexpr size_t kLargeGranule = 256;
constexpr size_t kLargestBlock = size_t{16} * 1024;
constexpr size_t kClassCount = kSmallClasses + (kLargestBlock - kLargestSmall) / kLargeGranule;

struct FreeBlock {
    FreeBlock* pNext;
};

// Plain data, set up before any code runs and never destroyed, so that
// objects destroyed late at unload still find the heap in place.
extern FreeBlock* g_apFree[kClassCount];
extern size_t g_nBlocksInUse;

constexpr size_t ClassOf(size_t cbSize) {
    if (cbSize <= kLargestSmall) {
        return cbSize == 0 ? 0 : (cbSize - 1) / kGranule;
    }
    return kSmallClasses + (cbSize - kLargestSmall - 1) / kLargeGranule;
}

constexpr size_t BlockSizeOf(size_t nClass) {
    return nClass < kSmallClasses ? (nClass + 1) * kGranule
                                  : kLargestSmall + (nClass - kSmallClasses + 1) * kLargeGranule;
}
static_assert(ClassOf(kLargestBlock) == kClassCount - 1 && BlockSizeOf(kClassCount - 1) == kLargestBlock &&
                  BlockSizeOf(ClassOf(kLargestSmall + 1)) == kLargestSmall + kLargeGranule,
              "the classes cover every size up to the largest block");

void* AllocateCarved(size_t cbSize) noexcept;
void ReleaseLast() noexcept;
void* AllocateFromSystem(size_t cbSize) noexcept;
void ReleaseToSystem(void* pBlock) noexcept;

#ifndef NDEBUG
// Set while a thread is in the heap. Plain data, as the free lists are.
extern std::atomic<bool> g_bInUse;
[[noreturn]] void UsedByTwoThreads() noexcept;

// Held by every entry into the heap (and by a test that plays a second thread).
class OneThreadAtATime {
public:
    OneThreadAtATime() noexcept {
        if (g_bInUse.exchange(true, std::memory_order_acquire)) {
            UsedByTwoThreads();
        }
    }
    ~OneThreadAtATime() { g_bInUse.store(false, std::memory_order_release); }
    OneThreadAtATime(const OneThreadAtATime&) = delete;
    OneThreadAtATime& operator=(const OneThreadAtATime&) = delete;
};
#define KAVORI_HEAP_ENTERED() SettingsMemory::detail::OneThreadAtATime heapUser
#else
#define KAVORI_HEAP_ENTERED() ((void)0)
#endif
}  // namespace detail

// False when this allocation is to fail (the test switch below).
inline bool MayAllocate() {
    return detail::g_nAllocationsLeft < 0 || detail::CountAllocation();
}

// Test use only: after nAllowed more allocations, every allocation of the
// settings layer fails until Restore. The library itself never sets it.
void FailAfter(int nAllowed);
void Restore();

// A block of cbSize bytes, aligned for any object, or none when memory ran
// out; given back with the same size. The test switch is not asked here.
// Inline: taking a block from its free list and giving it back are a few
// instructions, and a suite's products make and destroy thousands.
inline void* Allocate(size_t cbSize) noexcept {
    using namespace detail;
    if (cbSize > kLargestBlock) {
        return AllocateFromSystem(cbSize);
    }
    KAVORI_HEAP_ENTERED();
    FreeBlock*& pFree = g_apFree[ClassOf(cbSize)];
    if (pFree == nullptr) {
        return AllocateCarved(cbSize);
    }
    FreeBlock* pBlock = pFree;
    KAVORI_HEAP_UNPOISON(pBlock, sizeof(FreeBlock));
    pFree = pBlock->pNext;
    KAVORI_HEAP_POISON(pBlock, sizeof(FreeBlock));
    KAVORI_HEAP_UNPOISON(pBlock, cbSize);
    ++g_nBlocksInUse;
    return pBlock;
}

inline void Release(void* pBlock, size_t cbSize) noexcept {
    using namespace detail;
    if (pBlock == nullptr) {
        return;
    }
    if (cbSize > kLargestBlock) {
        ReleaseToSystem(pBlock);
        return;
    }
    KAVORI_HEAP_ENTERED();
    if (g_nBlocksInUse == 1) {
        ReleaseLast();
        return;
    }
    KAVORI_HEAP_UNPOISON(pBlock, sizeof(FreeBlock));
    FreeBlock*& pFree = g_apFree[ClassOf(cbSize)];
    auto* pGiven = static_cast<FreeBlock*>(pBlock);
    pGiven->pNext = pFree;
    pFree = pGiven;
    KAVORI_HEAP_POISON(pBlock, BlockSizeOf(ClassOf(cbSize)));
    --g_nBlocksInUse;
}

// Test use only: the blocks of the settings heap now in use, and the memory
// it holds from the system (none once every block is back).
size_t BlocksInUse();
size_t ChunksHeld();

// Gives a text buffer back to the settings heap.
struct BufferRelease {
    void operator()(char* pchBuffer) const noexcept;
};

}  // namespace SettingsMemory

// A byte buffer of the settings heap.
using SettingsBuffer = std::unique_ptr<char[], SettingsMemory::BufferRelease>;

// A base that places a class's objects on the settings heap, whichever way
// they are made; the size the delete gives is the object's own.
class SettingsHeapObject {
public:
    static void* operator new(size_t cbSize, const std::nothrow_t& /*unused*/) noexcept {
        return SettingsMemory::Allocate(cbSize);
    }
    static void* operator new(size_t cbSize) {
        void* pBlock = SettingsMemory::Allocate(cbSize);
        if (pBlock == nullptr) {
            throw std::bad_alloc();
        }
        return pBlock;
    }
    static void operator delete(void* pBlock, size_t cbSize) noexcept { SettingsMemory::Release(pBlock, cbSize); }

protected:
    SettingsHeapObject() = default;
    ~SettingsHeapObject() = default;
};

// A new object, or none when memory ran out. Without arguments the object is
// made by its default constructor alone: "T()" would first fill a text
// value's whole buffer with zeros.
template <typename T, typename... Args>
inline std::unique_ptr<T> MakeOwned(Args&&... args) {
    if (!SettingsMemory::MayAllocate()) {
        return nullptr;
    }
    if constexpr (sizeof...(Args) == 0) {
        return std::unique_ptr<T>(new (std::nothrow) T);
    } else {
        return std::unique_ptr<T>(new (std::nothrow) T(std::forward<Args>(args)...));
    }
}

// A zero-filled byte buffer, or none when memory ran out.
SettingsBuffer MakeBuffer(size_t cbSize);
// The same without the filling: room for objects that are then made in it.
SettingsBuffer MakeBlock(size_t cbSize);
