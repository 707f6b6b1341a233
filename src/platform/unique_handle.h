// Owners of platform handles: one move-only template and one alias per kind
// of handle, so that every handle the library opens is closed by exactly one
// owner on every way out.
#pragma once

#include "platform/platform.h"

#include <cstdio>

// Traits name the handle type, the value that means "none" and how to close
// one. Close is never called with the "none" value.
template <typename Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    constexpr UniqueHandle() noexcept : hHandle(Traits::None()) {}
    explicit UniqueHandle(Handle hOwned) noexcept : hHandle(hOwned) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : hHandle(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle get() const noexcept { return hHandle; }
    explicit operator bool() const noexcept { return hHandle != Traits::None(); }

    // Closes what is held and takes the new handle.
    void reset(Handle hOwned = Traits::None()) noexcept {
        Handle hOld = hHandle;
        hHandle = hOwned;
        if (hOld != Traits::None()) {
            Traits::Close(hOld);
        }
    }
    // Gives the handle up without closing it.
    Handle release() noexcept {
        Handle hOld = hHandle;
        hHandle = Traits::None();
        return hOld;
    }
    // The address for an out-parameter of a call that opens a handle; what
    // was held is closed first, so nothing leaks when the owner is reused.
    Handle* put() noexcept {
        reset();
        return &hHandle;
    }

private:
    Handle hHandle;
};

namespace handle_traits {

struct RegistryKey {
    using Handle = HKEY;
    static constexpr Handle None() { return nullptr; }
    static void Close(Handle hKey) { RegCloseKey(hKey); }
};

// Files from CreateFileA, which reports failure as INVALID_HANDLE_VALUE.
struct File {
    using Handle = HANDLE;
    static Handle None() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle hFile) { CloseHandle(hFile); }
};

// Kernel objects whose failure value is null: processes, threads, events.
struct KernelObject {
    using Handle = HANDLE;
    static constexpr Handle None() { return nullptr; }
    static void Close(Handle hObject) { CloseHandle(hObject); }
};

struct StdioFile {
    using Handle = FILE*;
    static constexpr Handle None() { return nullptr; }
    static void Close(Handle pFile) { std::fclose(pFile); }
};

#ifdef _WIN32
struct Module {
    using Handle = HMODULE;
    static constexpr Handle None() { return nullptr; }
    static void Close(Handle hModule) { FreeLibrary(hModule); }
};

template <typename T>
struct GdiObject {
    using Handle = T;
    static constexpr Handle None() { return nullptr; }
    static void Close(Handle hObject) { DeleteObject(hObject); }
};
#endif

}  // namespace handle_traits

using UniqueRegKey = UniqueHandle<handle_traits::RegistryKey>;
using UniqueFileHandle = UniqueHandle<handle_traits::File>;
using UniqueKernelHandle = UniqueHandle<handle_traits::KernelObject>;
using UniqueStdioFile = UniqueHandle<handle_traits::StdioFile>;

#ifdef _WIN32
using UniqueModule = UniqueHandle<handle_traits::Module>;
using UniqueBitmap = UniqueHandle<handle_traits::GdiObject<HBITMAP>>;
using UniqueBrush = UniqueHandle<handle_traits::GdiObject<HBRUSH>>;
using UniquePen = UniqueHandle<handle_traits::GdiObject<HPEN>>;

// An object selected into a device context for the owner's life: what the
// context held before is selected back when the owner goes. Owners declared
// one after another therefore restore in reverse order.
class SelectedObject {
public:
    SelectedObject(HDC hdcTarget, HGDIOBJ hObject) noexcept
        : hdc(hdcTarget), hPrevious(hdcTarget != nullptr ? SelectObject(hdcTarget, hObject) : nullptr) {}
    ~SelectedObject() {
        // SelectObject reports failure as null (or HGDI_ERROR for regions):
        // then there is nothing to put back.
        if (hPrevious != nullptr && hPrevious != HGDI_ERROR) {
            SelectObject(hdc, hPrevious);
        }
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

    // What the context held before; null when the selection failed.
    HGDIOBJ Previous() const { return hPrevious; }

private:
    HDC hdc;
    HGDIOBJ hPrevious;
};
#endif
