// A small suite brought to phase 3 in a freshly loaded kavori.dll, as an
// installer does before it shows the selection page: the product information
// file written into the test's own directory, the runtime attributes set
// through the exports.
#pragma once

#include "kavori_library.h"
#include "test_files.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

struct SuiteProduct {
    std::string name;  // the product's name and section
    std::string displayName;
    std::string version;
    int32_t nSize = 0;  // InstallSize, in bytes
    int32_t nSelected = 0;
    bool bFixed = false;  // MayBeDeselected=0
    bool bInstalled = false;
    bool bHidden = false;
    std::string uninstDll;  // UnInstDLL
};

SuiteProduct MakeProduct(const std::string& name, const std::string& displayName, const std::string& version,
                         int32_t nSize, int32_t nSelected);

class PageSuite {
public:
    // Fatal failures stop the caller: wrap in ASSERT_NO_FATAL_FAILURE.
    void Open(const std::vector<SuiteProduct>& products, int32_t nCommonSize);

    KavoriLibrary& Kavori() { return *pKavori; }
    int32_t Show(const char* pchCaption, int32_t* pnPageResult, uint32_t* pdwCount = nullptr, HWND hwndParent = nullptr,
                 uint32_t dwBitmapId = 101);
    int32_t Selected(const std::string& name);
    // Another resource module for the showings that follow.
    void UseModule(const std::string& path) { modulePath = path; }
    void SetDestination(const std::string& path);

    // The sample resource module, built beside the test program.
    static std::string ModulePath();
    static const char* ModuleName() { return "kavori_sample_res.dll"; }
    // The sample's German module, beside it.
    static std::string GermanModulePath();

private:
    void WriteFiles(const std::vector<SuiteProduct>& products);
    uint32_t IndexOf(const std::string& name);

    TempDir dir;
    std::unique_ptr<KavoriLibrary> pKavori;
    std::string modulePath = ModulePath();
};
