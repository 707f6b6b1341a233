// Every allocation of the settings layer goes through here, so that running
// out of memory is reported as a status instead of thrown, and so that tests
// can make allocations fail on purpose.
//
// The small objects the layer makes in great numbers (values, their texts,
// settings, holders) come from a heap of its own: blocks of a few sizes kept
// on free lists, so that making and destroying a suite's products costs a few
// instructions per object. The heap takes no lock of its own: the layer is
// only ever used under the export lock (or, in tests, from one thread).
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace SettingsMemory {

namespace detail {
// Allocations left before the test switch trips; negative: never.
extern int g_nAllocationsLeft;
bool CountAllocation();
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
void* Allocate(size_t cbSize) noexcept;
void Release(void* pBlock, size_t cbSize) noexcept;

// Test use only: the blocks of the settings heap now in use, and the memory
// it holds from the system (none once every block is back).
size_t BlocksInUse();
size_t ChunksHeld();
// False under a sanitizer, where every block is the system's own.
bool KeepsBlocks();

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

// A new object, or none when memory ran out.
template <typename T, typename... Args>
std::unique_ptr<T> MakeOwned(Args&&... args) {
    if (!SettingsMemory::MayAllocate()) {
        return nullptr;
    }
    return std::unique_ptr<T>(new (std::nothrow) T(std::forward<Args>(args)...));
}

// A zero-filled byte buffer, or none when memory ran out.
SettingsBuffer MakeBuffer(size_t cbSize);
// The same without the filling: room for objects that are then made in it.
SettingsBuffer MakeBlock(size_t cbSize);
