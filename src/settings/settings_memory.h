// Every allocation of the settings layer goes through here, so that running
// out of memory is reported as a status instead of thrown, and so that tests
// can make allocations fail on purpose.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace SettingsMemory {

// False when this allocation is to fail (the test switch below).
bool MayAllocate();

// Test use only: after nAllowed more allocations, every allocation of the
// settings layer fails until Restore. The library itself never sets it.
void FailAfter(int nAllowed);
void Restore();

}  // namespace SettingsMemory

// A new object, or none when memory ran out.
template <typename T, typename... Args>
std::unique_ptr<T> MakeOwned(Args&&... args) {
    if (!SettingsMemory::MayAllocate()) {
        return nullptr;
    }
    return std::unique_ptr<T>(new (std::nothrow) T(std::forward<Args>(args)...));
}

// A zero-filled byte buffer, or none when memory ran out.
inline std::unique_ptr<char[]> MakeBuffer(size_t cbSize) {
    if (!SettingsMemory::MayAllocate()) {
        return nullptr;
    }
    return std::unique_ptr<char[]>(new (std::nothrow) char[cbSize == 0 ? 1 : cbSize]());
}
