// A sample suite installer: it drives kavori the way a real setup program does.
//
//   sample_installer --suite DIR --work DIR [plan options]
//
// It copies the suite's four INI files into the work directory (the suite
// itself is never written to), loads the library at run time, reads the general
// and the product information, walks the four phases while setting the runtime
// attributes from the plan, and writes the installation directories back into
// the copy. Plan options, each naming a product by its ProductName:
//
//   --fails-check NAME  the installer's own checks reject the product
//                       (attribute 0x20101 = 1: phase 2 drops it)
//   --up-to-date NAME   nothing to do for the product (attribute 0x20118 = 1:
//                       phase 3 keeps it only if its plug-in is always called,
//                       phase 4 drops it)
//   --hold-back NAME    chosen, but not installed in this run (attribute
//                       0x20119 = 1: phase 4 drops it)
//   --select NAME       the user's choice while the library has no selection
//                       page: with at least one --select, exactly the named
//                       products that may be deselected are selected
#include "kavori.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// ---- what the plan's attributes mean to this installer -----------------------

// The library gives these runtime attributes no names: what they mean is the
// installer's business. Only the phase filters that test them are fixed.
constexpr uint32_t kFailsCheck = KAVORI_PRODUCT_ATTR_20101;
constexpr uint32_t kUpToDate = KAVORI_PRODUCT_ATTR_20118;
constexpr uint32_t kHeldBack = KAVORI_PRODUCT_ATTR_20119;

constexpr int32_t kTextSize = 1024;

const char* const kSuiteFiles[] = {"harbell.ini", "hbsetup.ini", "products.ini", "plugins.ini"};

// ---- the library, loaded at run time ---------------------------------------

#ifdef _WIN32
const char kLibraryFile[] = "kavori.dll";
#else
const char kLibraryFile[] = "libkavori.so";
#endif

class Kavori {
public:
    ~Kavori() {
        if (hModule != nullptr) {
#ifdef _WIN32
            FreeLibrary(static_cast<HMODULE>(hModule));
#else
            dlclose(hModule);
#endif
        }
    }

    // Loads the library from the path and looks up every function it uses.
    bool Load(const std::string& path) {
#ifdef _WIN32
        hModule = LoadLibraryA(path.c_str());
#else
        hModule = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
        if (hModule == nullptr) {
            return false;
        }
        return Find(StartDebugLogging, "KAVORI_StartDebugLogging") &&
               Find(InitializeGeneralInfo, "KAVORI_InitializeGeneralInfo") &&
               Find(InitializeProductInfo, "KAVORI_InitializeProductInfo") && Find(DestroyInfo, "KAVORI_DestroyInfo") &&
               Find(SetPhase, "KAVORI_SetPhase") && Find(GetPhase, "KAVORI_GetPhase") &&
               Find(NextPhase, "KAVORI_NextPhase") && Find(ShowSelProdDialog, "KAVORI_ShowSelProdDialog") &&
               Find(GetProductIndex, "KAVORI_GetProductIndex") && Find(GetProductSetting, "KAVORI_GetProductSetting") &&
               Find(SetProductSetting, "KAVORI_SetProductSetting") &&
               Find(ReadProductSetting, "KAVORI_ReadProductSetting") &&
               Find(WriteProductSetting, "KAVORI_WriteProductSetting") &&
               Find(GetGeneralSetting, "KAVORI_GetGeneralSetting") &&
               Find(SetGeneralSetting, "KAVORI_SetGeneralSetting") &&
               Find(WriteGeneralSetting, "KAVORI_WriteGeneralSetting") &&
               Find(GetLastErrorMessage, "KAVORI_GetLastErrorMessage");
    }

    decltype(&KAVORI_StartDebugLogging) StartDebugLogging = nullptr;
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
    decltype(&KAVORI_ReadProductSetting) ReadProductSetting = nullptr;
    decltype(&KAVORI_WriteProductSetting) WriteProductSetting = nullptr;
    decltype(&KAVORI_GetGeneralSetting) GetGeneralSetting = nullptr;
    decltype(&KAVORI_SetGeneralSetting) SetGeneralSetting = nullptr;
    decltype(&KAVORI_WriteGeneralSetting) WriteGeneralSetting = nullptr;
    decltype(&KAVORI_GetLastErrorMessage) GetLastErrorMessage = nullptr;

private:
    template <typename Function>
    bool Find(Function& pfn, const char* pchName) {
#ifdef _WIN32
        pfn =
            reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(hModule), pchName)));
#else
        pfn = reinterpret_cast<Function>(dlsym(hModule, pchName));
#endif
        if (pfn == nullptr) {
            std::printf("The library has no function %s.\n", pchName);
        }
        return pfn != nullptr;
    }

    void* hModule = nullptr;
};

Kavori g_kavori;

// ---- small helpers ----------------------------------------------------------

std::string ProgramPath() {
    char szPath[4096] = {};
#ifdef _WIN32
    DWORD cch = GetModuleFileNameA(nullptr, szPath, sizeof(szPath) - 1);
#else
    ssize_t cch = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
#endif
    if (cch <= 0) {
        return "";
    }
    szPath[cch] = '\0';
    return szPath;
}

// Where the library's trace goes when it is started without a configuration
// file: KAVORI.log in the Windows directory.
std::string TraceLogPath() {
#ifdef _WIN32
    char szDir[MAX_PATH] = {};
    GetWindowsDirectoryA(szDir, sizeof(szDir));
    std::string dir = szDir;
    const char chSeparator = '\\';
#else
    // The host build's stand-in for the Windows directory, joined as the host
    // library joins it.
    const char* pchDir = std::getenv("KAVORI_WINDOWS_DIR");
    std::string dir = pchDir != nullptr && *pchDir != '\0' ? pchDir : "/tmp";
    const char chSeparator = '/';
#endif
    if (dir.empty() || (dir.back() != '\\' && dir.back() != '/')) {
        dir += chSeparator;
    }
    return dir + "KAVORI.log";
}

std::string LastError() {
    char szMessage[kTextSize] = {};
    g_kavori.GetLastErrorMessage(szMessage, sizeof(szMessage));
    return szMessage;
}

// Stops the run on a failed call, with the library's message when it left one.
void Check(int32_t nResult, const char* pchWhat) {
    if (nResult == KAVORI_OK) {
        return;
    }
    std::string message = LastError();
    std::printf("%s failed with result %d.\n", pchWhat, static_cast<int>(nResult));
    if (!message.empty()) {
        std::printf("Message: %s\n", message.c_str());
    }
    std::exit(1);
}

std::string GeneralText(uint32_t dwId) {
    char szText[kTextSize] = {};
    return g_kavori.GetGeneralSetting(dwId, nullptr, szText, sizeof(szText)) == KAVORI_OK ? szText : "";
}

int32_t GeneralInteger(uint32_t dwId) {
    int32_t nValue = 0;
    g_kavori.GetGeneralSetting(dwId, &nValue, nullptr, 0);
    return nValue;
}

// A product's text, by its position in the current phase; empty when it has none.
std::string ProductText(uint32_t dwProduct, uint32_t dwId) {
    char szText[kTextSize] = {};
    return g_kavori.GetProductSetting(dwProduct, dwId, nullptr, szText, sizeof(szText)) == KAVORI_OK ? szText : "";
}

// A product's integer; nDefault when it has no value (an attribute not yet set).
int32_t ProductInteger(uint32_t dwProduct, uint32_t dwId, int32_t nDefault = 0) {
    int32_t nValue = 0;
    return g_kavori.GetProductSetting(dwProduct, dwId, &nValue, nullptr, 0) == KAVORI_OK ? nValue : nDefault;
}

void SetAttribute(uint32_t dwProduct, uint32_t dwId, int32_t nValue) {
    Check(g_kavori.SetProductSetting(dwProduct, dwId, nValue, nullptr), "KAVORI_SetProductSetting");
}

// ---- the plan -----------------------------------------------------------------

struct Plan {
    std::string suiteDir;
    std::string workDir;
    std::set<std::string> failsCheck;
    std::set<std::string> upToDate;
    std::set<std::string> heldBack;
    std::set<std::string> selected;
};

bool ParsePlan(int argc, char** argv, Plan& plan) {
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        std::string value = argv[++i];
        if (option == "--suite") {
            plan.suiteDir = value;
        } else if (option == "--work") {
            plan.workDir = value;
        } else if (option == "--fails-check") {
            plan.failsCheck.insert(value);
        } else if (option == "--up-to-date") {
            plan.upToDate.insert(value);
        } else if (option == "--hold-back") {
            plan.heldBack.insert(value);
        } else if (option == "--select") {
            plan.selected.insert(value);
        } else {
            return false;
        }
    }
    return !plan.suiteDir.empty() && !plan.workDir.empty();
}

bool InPlan(const std::set<std::string>& names, uint32_t dwProduct) {
    return names.count(ProductText(dwProduct, KAVORI_PRODUCT_ProductName)) != 0;
}

// A name in the plan that names no product is a mistake in the plan, not a
// product to skip quietly.
bool PlanNamesProducts(const Plan& plan) {
    bool bAllKnown = true;
    for (const std::set<std::string>* pNames : {&plan.failsCheck, &plan.upToDate, &plan.heldBack, &plan.selected}) {
        for (const std::string& name : *pNames) {
            if (g_kavori.GetProductIndex(name.c_str(), nullptr) != KAVORI_OK) {
                std::printf("The plan names %s, which is not a product of the suite.\n", name.c_str());
                bAllKnown = false;
            }
        }
    }
    return bAllKnown;
}

// ---- the steps ------------------------------------------------------------------

bool CopySuite(const Plan& plan) {
    std::error_code error;
    fs::create_directories(plan.workDir, error);
    for (const char* pchFile : kSuiteFiles) {
        // A fresh copy every run; removing first also spares MinGW's copy_file,
        // which refuses to overwrite.
        fs::path target = fs::path(plan.workDir) / pchFile;
        fs::remove(target, error);
        fs::copy_file(fs::path(plan.suiteDir) / pchFile, target, error);
        if (error) {
            std::printf("Cannot copy %s into the work directory: %s\n", pchFile, error.message().c_str());
            return false;
        }
    }
    std::printf("Copied harbell.ini, hbsetup.ini, products.ini and plugins.ini into the work directory.\n");
    return true;
}

void PrintPhase(uint32_t dwCount, const char* pchTitle) {
    std::printf("\nPhase %u, %s: %u product%s\n", static_cast<unsigned>(g_kavori.GetPhase()), pchTitle,
                static_cast<unsigned>(dwCount), dwCount == 1 ? "" : "s");
    for (uint32_t i = 0; i < dwCount; ++i) {
        std::printf("  %u  %s\n", static_cast<unsigned>(i), ProductText(i, KAVORI_PRODUCT_ProductName).c_str());
    }
}

void PrintAllProducts(uint32_t dwCount) {
    std::printf("\nPhase %u, every product of products.ini: %u products\n", static_cast<unsigned>(g_kavori.GetPhase()),
                static_cast<unsigned>(dwCount));
    std::printf("  %-2s %-22s %-8s %-14s %s\n", "#", "DisplayName", "Version", "PlugInDLL", "Notes");
    for (uint32_t i = 0; i < dwCount; ++i) {
        std::string notes;
        auto note = [&notes](const std::string& text) { notes += (notes.empty() ? "" : ", ") + text; };
        if (ProductInteger(i, KAVORI_PRODUCT_MayBeDeselected, 1) == 0) {
            note("may not be deselected");
        }
        if (ProductInteger(i, KAVORI_PRODUCT_Hidden) != 0) {
            note("hidden");
        }
        if (ProductInteger(i, KAVORI_PRODUCT_AlwaysCallPlugInDLL) != 0) {
            note("plug-in always called");
        }
        std::string unInstDll = ProductText(i, KAVORI_PRODUCT_UnInstDLL);
        if (!unInstDll.empty()) {
            note("uninstall library " + unInstDll);
        }
        char szRow[kTextSize] = {};
        std::snprintf(szRow, sizeof(szRow), "  %-2u %-22s %-8s %-14s %s", static_cast<unsigned>(i),
                      ProductText(i, KAVORI_PRODUCT_DisplayName).c_str(),
                      ProductText(i, KAVORI_PRODUCT_ProductVersion).c_str(),
                      ProductText(i, KAVORI_PRODUCT_PlugInDLL).c_str(), notes.c_str());
        std::string row = szRow;
        row.erase(row.find_last_not_of(' ') + 1);
        std::printf("%s\n", row.c_str());
    }
}

// Sets one attribute on every product of the current phase: 1 for the named ones.
void MarkProducts(uint32_t dwCount, uint32_t dwId, const std::set<std::string>& names, const char* pchWhy) {
    std::printf("Attribute 0x%X, %s:", static_cast<unsigned>(dwId), pchWhy);
    for (uint32_t i = 0; i < dwCount; ++i) {
        int32_t nValue = InPlan(names, i) ? 1 : 0;
        SetAttribute(i, dwId, nValue);
        std::printf(" %s=%d", ProductText(i, KAVORI_PRODUCT_ShortName).c_str(), static_cast<int>(nValue));
    }
    std::printf("\n");
}

uint32_t Next(const char* pchTitle) {
    uint32_t dwCount = 0;
    Check(g_kavori.NextPhase(&dwCount), "KAVORI_NextPhase");
    PrintPhase(dwCount, pchTitle);
    return dwCount;
}

// The library is given full paths: the system looks a bare INI file name up
// in the Windows directory.
std::string WorkFile(const Plan& plan, const char* pchName) {
    return (fs::absolute(plan.workDir) / pchName).string();
}

void ReadGeneralInformation(const Plan& plan) {
    std::string path1 = WorkFile(plan, "harbell.ini");
    std::string path2 = WorkFile(plan, "hbsetup.ini");
    Check(g_kavori.InitializeGeneralInfo(path1.c_str(), path2.c_str()), "KAVORI_InitializeGeneralInfo");
    std::printf("\nGeneral information (harbell.ini, hbsetup.ini):\n");
    std::printf("  SuiteName         = %s\n", GeneralText(KAVORI_GENERAL_SuiteName).c_str());
    std::printf("  CustomCompanyName = %s\n", GeneralText(KAVORI_GENERAL_CustomCompanyName).c_str());
    std::printf("  SetupBuild        = %s\n", GeneralText(KAVORI_GENERAL_SetupBuild).c_str());
    std::printf("  SetupLanguage     = %s\n", GeneralText(KAVORI_GENERAL_SetupLanguage).c_str());
    std::printf("  SetupMode         = %d\n", static_cast<int>(GeneralInteger(KAVORI_GENERAL_SetupMode)));
    std::printf("  DefaultSuiteDir   = %s\n", GeneralText(KAVORI_GENERAL_DefaultSuiteDir).c_str());
    std::printf("  DestinationDir    = %s\n", GeneralText(KAVORI_GENERAL_DestinationDir).c_str());
}

// Phase 3: what the user chooses. The library's page would record the choice
// in Selected; while it cannot be shown, --select stands in for the user.
void ChooseProducts(uint32_t dwCount, const Plan& plan) {
    for (uint32_t i = 0; i < dwCount; ++i) {
        SetAttribute(i, KAVORI_PRODUCT_ATTR_Selected, ProductInteger(i, KAVORI_PRODUCT_InitialSelected));
    }
    int32_t nPageResult = 0;
    uint32_t dwPageCount = 0;
    // The page's dialog template and bitmap come from the installer's own module.
    std::string modulePath = ProgramPath();
    int32_t nResult =
        g_kavori.ShowSelProdDialog(modulePath.c_str(), nullptr, "Harbell Setup", 102, &nPageResult, &dwPageCount);
    std::printf("\nSelection page: KAVORI_ShowSelProdDialog gave %d, page result %d.\n", static_cast<int>(nResult),
                static_cast<int>(nPageResult));
    if (nResult == KAVORI_OK && nPageResult == KAVORI_PAGE_NEXT) {
        std::printf("The user's choice is in each product's Selected.\n");
    } else if (!plan.selected.empty()) {
        std::printf("The page was not shown: --select decides for the products it would let the user change.\n");
        for (uint32_t i = 0; i < dwCount; ++i) {
            // The page lists neither hidden nor installed products, and a
            // product that may not be deselected keeps its mark.
            bool bListed =
                ProductInteger(i, KAVORI_PRODUCT_Hidden) == 0 && ProductInteger(i, KAVORI_PRODUCT_ATTR_Installed) == 0;
            if (bListed && ProductInteger(i, KAVORI_PRODUCT_MayBeDeselected, 1) != 0) {
                SetAttribute(i, KAVORI_PRODUCT_ATTR_Selected, InPlan(plan.selected, i) ? 1 : 0);
            }
        }
    } else {
        std::printf("The page was not shown: every product keeps its InitialSelected.\n");
    }
    std::printf("Attribute 0x%X, Selected:", static_cast<unsigned>(KAVORI_PRODUCT_ATTR_Selected));
    for (uint32_t i = 0; i < dwCount; ++i) {
        std::printf(" %s=%d", ProductText(i, KAVORI_PRODUCT_ShortName).c_str(),
                    static_cast<int>(ProductInteger(i, KAVORI_PRODUCT_ATTR_Selected)));
    }
    std::printf("\n");
}

// Phase 4: the installer tells each plug-in where its product goes, in the
// plug-in's section of plugins.ini, and records the suite's destination.
void WriteBack(uint32_t dwCount) {
    std::string destination = GeneralText(KAVORI_GENERAL_DestinationDir);
    std::printf("\nWriting back into the work directory:\n");
    for (uint32_t i = 0; i < dwCount; ++i) {
        std::string directory = destination + "\\" + ProductText(i, KAVORI_PRODUCT_TargetDirectory);
        Check(g_kavori.SetProductSetting(i, KAVORI_PRODUCT_InstallationDirectory, 0, directory.c_str()),
              "KAVORI_SetProductSetting");
        Check(g_kavori.WriteProductSetting(i, KAVORI_PRODUCT_InstallationDirectory), "KAVORI_WriteProductSetting");
        std::printf("  plugins.ini [%s] InstallationDirectory=%s\n", ProductText(i, KAVORI_PRODUCT_PlugInDLL).c_str(),
                    directory.c_str());
    }
    Check(g_kavori.SetGeneralSetting(KAVORI_GENERAL_DestinationPath, 0, destination.c_str()),
          "KAVORI_SetGeneralSetting");
    Check(g_kavori.WriteGeneralSetting(KAVORI_GENERAL_DestinationPath), "KAVORI_WriteGeneralSetting");
    std::printf("  hbsetup.ini [Harbell common] DestinationPath=%s\n", destination.c_str());

    // What was written is what the next reading finds.
    if (dwCount > 0) {
        Check(g_kavori.SetProductSetting(0, KAVORI_PRODUCT_InstallationDirectory, 0, "(changed in memory)"),
              "KAVORI_SetProductSetting");
        Check(g_kavori.ReadProductSetting(0, KAVORI_PRODUCT_InstallationDirectory), "KAVORI_ReadProductSetting");
        std::printf("Read back for %s: InstallationDirectory=%s\n", ProductText(0, KAVORI_PRODUCT_ProductName).c_str(),
                    ProductText(0, KAVORI_PRODUCT_InstallationDirectory).c_str());
    }
}

void PrintUsage() {
    std::printf(
        "usage: sample_installer --suite DIR --work DIR [--fails-check NAME] [--up-to-date NAME]\n"
        "                        [--hold-back NAME] [--select NAME]...\n");
}

}  // namespace

int main(int argc, char** argv) {
    Plan plan;
    if (!ParsePlan(argc, argv, plan)) {
        PrintUsage();
        return 2;
    }
    std::printf("kavori sample installer\n");
    std::printf("Suite: %s\n", plan.suiteDir.c_str());
    std::printf("Work directory: %s\n", plan.workDir.c_str());
    if (!CopySuite(plan)) {
        return 1;
    }
    std::string libraryPath = (fs::path(ProgramPath()).parent_path() / kLibraryFile).string();
    if (!g_kavori.Load(libraryPath)) {
        std::printf("Cannot load %s.\n", libraryPath.c_str());
        return 1;
    }

    // 1. The trace, 2. the general information, 3. the products.
    g_kavori.StartDebugLogging();
    ReadGeneralInformation(plan);
    std::string products = WorkFile(plan, "products.ini");
    std::string plugins = WorkFile(plan, "plugins.ini");
    uint32_t dwCount = 0;
    Check(g_kavori.InitializeProductInfo(products.c_str(), plugins.c_str(), &dwCount), "KAVORI_InitializeProductInfo");
    PrintAllProducts(dwCount);
    if (!PlanNamesProducts(plan)) {
        return 2;
    }

    // 4. The phases: each runtime attribute is set on every product of the
    // current phase, then the next phase keeps the products at 0.
    std::printf("\n");
    MarkProducts(dwCount, kFailsCheck, plan.failsCheck, "rejected by the installer's checks");
    dwCount = Next("products that passed the checks (0x20101 = 0)");

    std::printf("\n");
    MarkProducts(dwCount, kUpToDate, plan.upToDate, "nothing to do");
    dwCount = Next("products with work to do (0x20118 = 0) or AlwaysCallPlugInDLL");

    ChooseProducts(dwCount, plan);
    MarkProducts(dwCount, kHeldBack, plan.heldBack, "held back");
    dwCount = Next("products to install (Selected, 0x20118 = 0, 0x20119 = 0)");

    // Any phase already reached can be made current again; its list is kept.
    uint32_t dwOtherCount = 0;
    Check(g_kavori.SetPhase(2, &dwOtherCount), "KAVORI_SetPhase");
    std::printf("\nKAVORI_SetPhase(2): phase %u, %u products\n", static_cast<unsigned>(g_kavori.GetPhase()),
                static_cast<unsigned>(dwOtherCount));
    Check(g_kavori.SetPhase(4, &dwOtherCount), "KAVORI_SetPhase");
    std::printf("KAVORI_SetPhase(4): phase %u, %u products\n", static_cast<unsigned>(g_kavori.GetPhase()),
                static_cast<unsigned>(dwOtherCount));
    std::printf("KAVORI_NextPhase in phase 4 gives %d: there is no phase 5.\n",
                static_cast<int>(g_kavori.NextPhase(nullptr)));

    // 5. Settings written back, into the copy of the suite.
    WriteBack(dwCount);

    // 6. The end.
    g_kavori.DestroyInfo();
    std::printf("\nKAVORI_DestroyInfo: phase %u\n", static_cast<unsigned>(g_kavori.GetPhase()));
    std::printf("Trace log: %s\n", TraceLogPath().c_str());
    return 0;
}
