// Loads the built library at run time, as an installer does: LoadLibraryA and
// GetProcAddress on Windows, dlopen and dlsym on the host build. Every object
// is one fresh load; destroying it (or Unload) unloads the library.
#pragma once

#include "kavori.h"
#include "platform/unique_handle.h"

#include <string>

#ifdef _WIN32
using UniqueLibrary = UniqueModule;
#else
// A handle from dlopen, closed with dlclose.
struct SharedObjectTraits {
    using Handle = void*;
    static constexpr Handle None() { return nullptr; }
    static void Close(Handle hLibrary);
};
using UniqueLibrary = UniqueHandle<SharedObjectTraits>;
#endif

class KavoriLibrary {
public:
    // The library beside the test program.
    KavoriLibrary();
    // The library at that path, for a program that runs somewhere else.
    explicit KavoriLibrary(const std::string& strPath);
    KavoriLibrary(const KavoriLibrary&) = delete;
    KavoriLibrary& operator=(const KavoriLibrary&) = delete;

    bool IsLoaded() const { return static_cast<bool>(library); }
    void Unload() { library.reset(); }
    // The address of an export, or null.
    void* Symbol(const char* pchName) const;
    // The module as the loader names it: LoadLibraryA's result on Windows. On
    // the host, where dlopen's handle is opaque, the base address of the
    // mapped file that holds the exports, as dladdr gives it. Null when not loaded.
    void* ModuleHandle() const;
    // The library's path as loaded.
    static std::string Path();

    decltype(&KAVORI_InitializeGeneralInfo) InitializeGeneralInfo = nullptr;
    decltype(&KAVORI_InitializeProductInfo) InitializeProductInfo = nullptr;
    decltype(&KAVORI_DestroyInfo) DestroyInfo = nullptr;
    decltype(&KAVORI_SetPhase) SetPhase = nullptr;
    decltype(&KAVORI_GetPhase) GetPhase = nullptr;
    decltype(&KAVORI_NextPhase) NextPhase = nullptr;
    decltype(&KAVORI_ShowSelProdDialog) ShowSelProdDialog = nullptr;
    decltype(&KAVORI_GetProductIndex) GetProductIndex = nullptr;
    decltype(&KAVORI_GetProductSetting) GetProductSetting = nullptr;
    decltype(&KAVORI_SetProductSetting) SetProductSetting = nullptr;
    decltype(&KAVORI_DeleteProductSetting) DeleteProductSetting = nullptr;
    decltype(&KAVORI_GetGeneralSetting) GetGeneralSetting = nullptr;
    decltype(&KAVORI_SetGeneralSetting) SetGeneralSetting = nullptr;
    decltype(&KAVORI_DeleteGeneralSetting) DeleteGeneralSetting = nullptr;
    decltype(&KAVORI_ReadProductSetting) ReadProductSetting = nullptr;
    decltype(&KAVORI_WriteProductSetting) WriteProductSetting = nullptr;
    decltype(&KAVORI_ReadGeneralSetting) ReadGeneralSetting = nullptr;
    decltype(&KAVORI_WriteGeneralSetting) WriteGeneralSetting = nullptr;
    decltype(&KAVORI_GetLastErrorMessage) GetLastErrorMessage = nullptr;
    decltype(&KAVORI_StartDebugLogging) StartDebugLogging = nullptr;
    decltype(&KAVORI_GetKavoriDllInstance) GetKavoriDllInstance = nullptr;

    // The last-error message as a string (through KAVORI_GetLastErrorMessage).
    std::string LastError() const;

private:
    UniqueLibrary library;
};
