/*
 * Loads the library, then looks up its exports by name and keeps them as typed function pointers.
 * The constructors do both steps, and a failed load shows through IsLoaded rather than an
 * exception. Symbol is the one place where names are resolved, so binding and ModuleHandle both go
 * through it. The pointers are good only while the library stays loaded; Unload does not reset
 * them.
 */
#include "kavori_library.h"

#include "test_files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

#ifdef _WIN32
const char kLibraryName[] = "kavori.dll";
#else
const char kLibraryName[] = "libkavori.so";
#endif

// Function is deduced from the member passed in, so the cast takes the type declared in kavori.h.
// An export that is not found leaves the pointer null.
template <typename Function>
void Bind(const KavoriLibrary& library, Function& pfn, const char* pchName) {
    pfn = reinterpret_cast<Function>(library.Symbol(pchName));
}

}  // namespace

std::string KavoriLibrary::Path() {
#ifdef _WIN32
    return ProgramDirectory() + "\\" + kLibraryName;
#else
    return ProgramDirectory() + "/" + kLibraryName;
#endif
}

KavoriLibrary::KavoriLibrary() : KavoriLibrary(Path()) {}

KavoriLibrary::KavoriLibrary(const std::string& strPath) {
#ifdef _WIN32
    library.reset(LoadLibraryA(strPath.c_str()));
#else
    // RTLD_NOW makes an unresolved function fail the load here instead of at its first call;
    // RTLD_LOCAL keeps the exports from resolving symbols of libraries loaded later.
    library.reset(dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL));
#endif
    if (!library) {
        return;
    }
    Bind(*this, InitializeGeneralInfo, "KAVORI_InitializeGeneralInfo");
    Bind(*this, InitializeProductInfo, "KAVORI_InitializeProductInfo");
    Bind(*this, DestroyInfo, "KAVORI_DestroyInfo");
    Bind(*this, SetPhase, "KAVORI_SetPhase");
    Bind(*this, GetPhase, "KAVORI_GetPhase");
    Bind(*this, NextPhase, "KAVORI_NextPhase");
    Bind(*this, ShowSelProdDialog, "KAVORI_ShowSelProdDialog");
    Bind(*this, GetProductIndex, "KAVORI_GetProductIndex");
    Bind(*this, GetProductSetting, "KAVORI_GetProductSetting");
    Bind(*this, SetProductSetting, "KAVORI_SetProductSetting");
    Bind(*this, DeleteProductSetting, "KAVORI_DeleteProductSetting");
    Bind(*this, GetGeneralSetting, "KAVORI_GetGeneralSetting");
    Bind(*this, SetGeneralSetting, "KAVORI_SetGeneralSetting");
    Bind(*this, DeleteGeneralSetting, "KAVORI_DeleteGeneralSetting");
    Bind(*this, ReadProductSetting, "KAVORI_ReadProductSetting");
    Bind(*this, WriteProductSetting, "KAVORI_WriteProductSetting");
    Bind(*this, ReadGeneralSetting, "KAVORI_ReadGeneralSetting");
    Bind(*this, WriteGeneralSetting, "KAVORI_WriteGeneralSetting");
    Bind(*this, GetLastErrorMessage, "KAVORI_GetLastErrorMessage");
    Bind(*this, StartDebugLogging, "KAVORI_StartDebugLogging");
    Bind(*this, GetKavoriDllInstance, "KAVORI_GetKavoriDllInstance");
}

#ifndef _WIN32
void SharedObjectTraits::Close(Handle hLibrary) {
    dlclose(hLibrary);
}
#endif

void* KavoriLibrary::Symbol(const char* pchName) const {
    if (!library) {
        return nullptr;
    }
#ifdef _WIN32
    return reinterpret_cast<void*>(GetProcAddress(library.get(), pchName));
#else
    return dlsym(library.get(), pchName);
#endif
}

void* KavoriLibrary::ModuleHandle() const {
#ifdef _WIN32
    return reinterpret_cast<void*>(library.get());
#else
    Dl_info info;
    void* pExport = Symbol("KAVORI_GetKavoriDllInstance");
    // A null export covers both a library that is not loaded and a missing name; dladdr reports
    // failure as 0, and info is then not to be read.
    if (pExport == nullptr || dladdr(pExport, &info) == 0) {
        return nullptr;
    }
    return info.dli_fbase;
#endif
}

// Calls through the bound pointer without a check, so the library must be loaded and the export
// found.
std::string KavoriLibrary::LastError() const {
    char szMessage[2048] = {};
    GetLastErrorMessage(szMessage, sizeof(szMessage));
    return szMessage;
}
