// A sample suite installer: it drives kavori the way a real setup program does.
//
//   sample_installer --suite DIR --work DIR [plan options]
//
// It copies the suite's four INI files into the work directory (the suite
// itself is never written to), loads the library at run time, reads the general
// and the product information, walks the four phases while setting the runtime
// attributes from the plan, shows the product selection page in phase 3, and
// writes the installation directories back into the copy. Plan options, each
// naming a product by its ProductName:
//
//   --fails-check NAME  the installer's own checks reject the product
//                       (attribute 0x20101 = 1: phase 2 drops it)
//   --up-to-date NAME   nothing to do for the product (attribute 0x20118 = 1:
//                       phase 3 keeps it only if its plug-in is always called,
//                       phase 4 drops it)
//   --hold-back NAME    chosen, but not installed in this run (attribute
//                       0x20119 = 1: phase 4 drops it)
//   --size NAME=BYTES   the product's installation size (attribute InstallSize)
//   --common-size BYTES the size of the common components
//   --select NAME       the user's choice where the page cannot be shown (the
//                       host build): with at least one --select, exactly the
//                       named products that may be deselected are selected
//   --auto NAME         a scripted user on the page: clicks the product's row
//                       with the mouse, as a person would; once every --auto
//                       row is clicked, it clicks Next (Cancel when Next is
//                       disabled). Without --auto a person uses the page.
//   --picture FILE      with --auto: a picture of the page, as a BMP file,
//                       taken just before Next is clicked
//   --language LANG     the page in the language of that resource module:
//                       en (the default) or de
//   --plan FILE         more plan options, one "--option value" per line;
//                       blank lines and lines starting with # are skipped
#include "kavori.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <utility>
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

// The page's dialog template and bitmap come from the installer's resource module.
// One module per language, as a real suite ships them.
#ifdef _WIN32
const char kResourceModuleFile[] = "kavori_sample_res.dll";
const char kGermanResourceModuleFile[] = "kavori_sample_res_de.dll";
#else
const char kResourceModuleFile[] = "kavori_sample_res.so";
const char kGermanResourceModuleFile[] = "kavori_sample_res_de.so";
#endif
constexpr uint32_t kPageBitmap = 101;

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

// The log's path in a directory, joined as the library joins it.
std::string LogIn(std::string dir, char chSeparator) {
    if (dir.empty() || (dir.back() != '\\' && dir.back() != '/')) {
        dir += chSeparator;
    }
    return dir + "KAVORI.log";
}

// Where the library's trace goes when it is started without a configuration
// file: KAVORI.log in the Windows directory, or in the temporary directory
// when the Windows directory would not take it.
std::string TraceLogPath() {
#ifdef _WIN32
    char szDir[MAX_PATH] = {};
    GetWindowsDirectoryA(szDir, sizeof(szDir));
    char szTemp[MAX_PATH] = {};
    GetTempPathA(sizeof(szTemp), szTemp);
    std::string windowsLog = LogIn(szDir, '\\');
    std::string tempLog = LogIn(szTemp, '\\');
#else
    // The host build's stand-ins for the Windows and the temporary directory.
    const char* pchDir = std::getenv("KAVORI_WINDOWS_DIR");
    const char* pchTemp = std::getenv("TMPDIR");
    std::string windowsLog = LogIn(pchDir != nullptr && *pchDir != '\0' ? pchDir : "/tmp", '/');
    std::string tempLog = LogIn(pchTemp != nullptr && *pchTemp != '\0' ? pchTemp : "/tmp", '/');
#endif
    std::error_code error;
    return !fs::exists(windowsLog, error) && fs::exists(tempLog, error) ? tempLog : windowsLog;
}

#ifdef _WIN32
// Under Wine, the path on the host of a file of the Windows side, which Wine's
// kernel32 gives; empty on Windows itself.
std::string HostPathOf(const std::string& path) {
    using UnixFileNameFn = char*(__cdecl*)(const wchar_t*);
    HMODULE hKernel = GetModuleHandleA("kernel32.dll");
    auto pfnUnixFileName = hKernel != nullptr ? reinterpret_cast<UnixFileNameFn>(reinterpret_cast<void*>(
                                                    GetProcAddress(hKernel, "wine_get_unix_file_name")))
                                              : nullptr;
    if (pfnUnixFileName == nullptr) {
        return std::string();
    }
    wchar_t wszPath[MAX_PATH] = {};
    if (MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wszPath, MAX_PATH) == 0) {
        return std::string();
    }
    char* pchHostPath = pfnUnixFileName(wszPath);
    if (pchHostPath == nullptr) {
        return std::string();
    }
    std::string hostPath = pchHostPath;
    HeapFree(GetProcessHeap(), 0, pchHostPath);
    return hostPath;
}
#endif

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
    std::vector<std::pair<std::string, int32_t>> sizes;
    int32_t nCommonSize = 0;
    std::vector<std::string> autoRows;
    std::string picturePath;
    bool bGerman = false;
};

bool ApplyOption(const std::string& option, const std::string& value, Plan& plan, int nDepth);

// Options from a file, one "--option value" per line.
bool ReadPlanFile(const std::string& path, Plan& plan, int nDepth) {
    std::FILE* pFile = std::fopen(path.c_str(), "r");
    if (pFile == nullptr) {
        std::printf("Cannot read the plan %s.\n", path.c_str());
        return false;
    }
    bool bOk = true;
    char szLine[kTextSize];
    while (bOk && std::fgets(szLine, sizeof(szLine), pFile) != nullptr) {
        std::string line = szLine;
        line.erase(line.find_last_not_of(" \t\r\n") + 1);
        line.erase(0, line.find_first_not_of(" \t"));
        if (line.empty() || line[0] == '#') {
            continue;
        }
        size_t nSpace = line.find(' ');
        bOk = nSpace != std::string::npos && ApplyOption(line.substr(0, nSpace), line.substr(nSpace + 1), plan, nDepth);
        if (!bOk) {
            std::printf("The plan %s has a line it cannot use: %s\n", path.c_str(), line.c_str());
        }
    }
    std::fclose(pFile);
    return bOk;
}

bool ParseBytes(const std::string& text, int32_t& nBytes) {
    char* pchEnd = nullptr;
    unsigned long ulValue = std::strtoul(text.c_str(), &pchEnd, 10);
    if (text.empty() || *pchEnd != '\0' || ulValue > 0xFFFFFFFFul) {
        return false;
    }
    nBytes = static_cast<int32_t>(static_cast<uint32_t>(ulValue));
    return true;
}

bool ApplyOption(const std::string& option, const std::string& value, Plan& plan, int nDepth) {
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
    } else if (option == "--size") {
        size_t nEquals = value.rfind('=');
        int32_t nBytes = 0;
        if (nEquals == std::string::npos || !ParseBytes(value.substr(nEquals + 1), nBytes)) {
            return false;
        }
        plan.sizes.emplace_back(value.substr(0, nEquals), nBytes);
    } else if (option == "--common-size") {
        return ParseBytes(value, plan.nCommonSize);
    } else if (option == "--auto") {
        plan.autoRows.push_back(value);
    } else if (option == "--picture") {
        plan.picturePath = value;
    } else if (option == "--language") {
        if (value != "en" && value != "de") {
            return false;
        }
        plan.bGerman = value == "de";
    } else if (option == "--plan") {
        // A plan may include another, but not for ever.
        return nDepth < 4 && ReadPlanFile(value, plan, nDepth + 1);
    } else {
        return false;
    }
    return true;
}

bool ParsePlan(int argc, char** argv, Plan& plan) {
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc || !ApplyOption(argv[i], argv[i + 1], plan, 0)) {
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
    std::set<std::string> sized;
    for (const auto& size : plan.sizes) {
        sized.insert(size.first);
    }
    std::set<std::string> clicked(plan.autoRows.begin(), plan.autoRows.end());
    const std::set<std::string>* apNames[] = {&plan.failsCheck, &plan.upToDate, &plan.heldBack,
                                              &plan.selected,   &sized,         &clicked};
    for (const std::set<std::string>* pNames : apNames) {
        for (const std::string& name : *pNames) {
            if (g_kavori.GetProductIndex(name.c_str(), nullptr) != KAVORI_OK) {
                std::printf("The plan names %s, which is not a product of the suite.\n", name.c_str());
                bAllKnown = false;
            }
        }
    }
    return bAllKnown;
}

// ---- a scripted user on the selection page (Windows) ----------------------------

#ifdef _WIN32
// The page runs its modal loop on the installer's thread, inside
// KAVORI_ShowSelProdDialog; the scripted user is a second thread that looks at
// the page and works it with real mouse input, as a person at the screen would.
// It never calls the library: only the page's thread does.
class ScriptedUser {
public:
    ScriptedUser(std::vector<std::string> rowTextsIn, std::string picturePathIn)
        : rowTexts(std::move(rowTextsIn)), picturePath(std::move(picturePathIn)), dwPageThread(GetCurrentThreadId()) {}
    ~ScriptedUser() { Join(); }
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    bool Start() {
        hThread = CreateThread(nullptr, 0, &ScriptedUser::Run, this, 0, nullptr);
        return hThread != nullptr;
    }
    void Join() {
        if (hThread != nullptr) {
            WaitForSingleObject(hThread, INFINITE);
            CloseHandle(hThread);
            hThread = nullptr;
        }
    }

private:
    static constexpr int kListControl = 1005;
    static constexpr int kTotalControl = 1012;

    static DWORD WINAPI Run(LPVOID pThis) {
        static_cast<ScriptedUser*>(pThis)->Play();
        return 0;
    }

    static BOOL CALLBACK FindPage(HWND hwnd, LPARAM lParam) {
        if (IsWindowVisible(hwnd) && GetDlgItem(hwnd, kListControl) != nullptr) {
            *reinterpret_cast<HWND*>(lParam) = hwnd;
            return FALSE;
        }
        return TRUE;
    }

    HWND WaitForPage() const {
        for (int i = 0; i < 200; ++i) {
            HWND hwndPage = nullptr;
            EnumThreadWindows(dwPageThread, &ScriptedUser::FindPage, reinterpret_cast<LPARAM>(&hwndPage));
            if (hwndPage != nullptr) {
                return hwndPage;
            }
            Sleep(50);
        }
        return nullptr;
    }

    // A click with the mouse at the middle of a rectangle given in the
    // window's client coordinates.
    static void ClickAt(HWND hwnd, const RECT& rect) {
        POINT point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ClientToScreen(hwnd, &point);
        int cxScreen = GetSystemMetrics(SM_CXSCREEN);
        int cyScreen = GetSystemMetrics(SM_CYSCREEN);
        INPUT aInput[3] = {};
        for (INPUT& input : aInput) {
            input.type = INPUT_MOUSE;
            input.mi.dx = static_cast<LONG>((point.x * 65535LL) / (cxScreen - 1));
            input.mi.dy = static_cast<LONG>((point.y * 65535LL) / (cyScreen - 1));
        }
        aInput[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        aInput[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
        aInput[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
        SendInput(3, aInput, sizeof(INPUT));
        Sleep(200);
    }

    static void ClickControl(HWND hwndPage, int nId) {
        HWND hwndControl = GetDlgItem(hwndPage, nId);
        RECT rect;
        GetClientRect(hwndControl, &rect);
        ClickAt(hwndControl, rect);
    }

    static std::string RowText(HWND hwndList, int nRow) {
        LRESULT cch = SendMessageA(hwndList, LB_GETTEXTLEN, nRow, 0);
        if (cch == LB_ERR) {
            return "";
        }
        std::string text(static_cast<size_t>(cch) + 1, '\0');
        SendMessageA(hwndList, LB_GETTEXT, nRow, reinterpret_cast<LPARAM>(&text[0]));
        text.resize(static_cast<size_t>(cch));
        return text;
    }

    void Play() {
        HWND hwndPage = WaitForPage();
        if (hwndPage == nullptr) {
            std::printf("The scripted user found no page.\n");
            return;
        }
        SetForegroundWindow(hwndPage);
        Sleep(300);
        HWND hwndList = GetDlgItem(hwndPage, kListControl);
        int nRows = static_cast<int>(SendMessageA(hwndList, LB_GETCOUNT, 0, 0));
        for (const std::string& wanted : rowTexts) {
            for (int nRow = 0; nRow < nRows; ++nRow) {
                if (RowText(hwndList, nRow) == wanted) {
                    RECT rect;
                    SendMessageA(hwndList, LB_GETITEMRECT, nRow, reinterpret_cast<LPARAM>(&rect));
                    std::printf("The scripted user clicks the row \"%s\".\n", wanted.c_str());
                    ClickAt(hwndList, rect);
                }
            }
        }
        Sleep(300);
        std::printf("The page shows %d rows:\n", nRows);
        for (int nRow = 0; nRow < nRows; ++nRow) {
            std::printf("  %s\n", RowText(hwndList, nRow).c_str());
        }
        char szTotal[64] = {};
        GetDlgItemTextA(hwndPage, kTotalControl, szTotal, sizeof(szTotal));
        BOOL bNext = IsWindowEnabled(GetDlgItem(hwndPage, IDOK));
        std::printf("Space required: %s; Next is %s.\n", szTotal, bNext ? "enabled" : "disabled");
        if (!picturePath.empty()) {
            // Every control painted before the picture is taken.
            RedrawWindow(hwndPage, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            Sleep(300);
            SavePicture(hwndPage);
        }
        std::printf("The scripted user clicks %s.\n", bNext ? "Next" : "Cancel");
        std::fflush(stdout);
        ClickControl(hwndPage, bNext ? IDOK : IDCANCEL);
    }

    // What the screen shows of the page's window, as a 24-bit BMP file.
    void SavePicture(HWND hwndPage) const {
        RECT rect;
        GetWindowRect(hwndPage, &rect);
        int cx = rect.right - rect.left;
        int cy = rect.bottom - rect.top;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = cx;
        info.bmiHeader.biHeight = cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        void* pBits = nullptr;
        HDC hdcScreen = GetDC(nullptr);
        HDC hdcMemory = CreateCompatibleDC(hdcScreen);
        HBITMAP hBitmap = CreateDIBSection(hdcScreen, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
        bool bSaved = false;
        if (hBitmap != nullptr) {
            HGDIOBJ hOld = SelectObject(hdcMemory, hBitmap);
            BitBlt(hdcMemory, 0, 0, cx, cy, hdcScreen, rect.left, rect.top, SRCCOPY);
            SelectObject(hdcMemory, hOld);
            GdiFlush();
            DWORD cbRow = (static_cast<DWORD>(cx) * 3 + 3) & ~3u;
            DWORD cbPixels = cbRow * static_cast<DWORD>(cy);
            BITMAPFILEHEADER file = {};
            file.bfType = 0x4D42;
            file.bfOffBits = sizeof(file) + sizeof(info.bmiHeader);
            file.bfSize = file.bfOffBits + cbPixels;
            std::FILE* pFile = std::fopen(picturePath.c_str(), "wb");
            if (pFile != nullptr) {
                bSaved = std::fwrite(&file, sizeof(file), 1, pFile) == 1 &&
                         std::fwrite(&info.bmiHeader, sizeof(info.bmiHeader), 1, pFile) == 1 &&
                         std::fwrite(pBits, cbPixels, 1, pFile) == 1;
                bSaved = std::fclose(pFile) == 0 && bSaved;
            }
            DeleteObject(hBitmap);
        }
        DeleteDC(hdcMemory);
        ReleaseDC(nullptr, hdcScreen);
        if (!bSaved) {
            std::printf("Cannot save the picture of the page to %s.\n", picturePath.c_str());
        }
    }

    std::vector<std::string> rowTexts;
    std::string picturePath;
    DWORD dwPageThread;
    HANDLE hThread = nullptr;
};
#endif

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
    // Phase 1 shows what the page shows; from here on, the name the installer finds products by.
    if (dwCount > 0) {
        std::printf("  %-2s ProductName\n", "#");
    }
    for (uint32_t i = 0; i < dwCount; ++i) {
        std::printf("  %-2u %s\n", static_cast<unsigned>(i), ProductText(i, KAVORI_PRODUCT_ProductName).c_str());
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

// The name kavori.h gives an attribute this installer sets.
const char* AttributeName(uint32_t dwId) {
    switch (dwId) {
        case KAVORI_PRODUCT_ATTR_Selected:
            return "KAVORI_PRODUCT_ATTR_Selected";
        case KAVORI_PRODUCT_ATTR_20101:
            return "KAVORI_PRODUCT_ATTR_20101";
        case KAVORI_PRODUCT_ATTR_20118:
            return "KAVORI_PRODUCT_ATTR_20118";
        case KAVORI_PRODUCT_ATTR_20119:
            return "KAVORI_PRODUCT_ATTR_20119";
        default:
            return "?";
    }
}

// The names kavori.h gives the results this installer prints.
const char* ResultName(int32_t nResult) {
    switch (nResult) {
        case KAVORI_OK:
            return "KAVORI_OK";
        case KAVORI_PHASE_REFUSED:
            return "KAVORI_PHASE_REFUSED";
        default:
            return "?";
    }
}

const char* PageResultName(int32_t nPageResult) {
    switch (nPageResult) {
        case KAVORI_PAGE_NEXT:
            return "Next";
        case KAVORI_PAGE_CANCEL:
            return "Cancel";
        case KAVORI_PAGE_BACK:
            return "Back";
        case KAVORI_PAGE_NOT_SHOWN:
            return "not shown";
        default:
            return "?";
    }
}

// Sets one attribute on every product of the current phase: 1 for the named ones.
void MarkProducts(uint32_t dwCount, uint32_t dwId, const std::set<std::string>& names, const char* pchWhy) {
    std::printf("Attribute 0x%X (%s), %s:", static_cast<unsigned>(dwId), AttributeName(dwId), pchWhy);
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

// The product's position in the current phase, by its ProductName.
bool FindProduct(const std::string& name, uint32_t& dwIndex) {
    return g_kavori.GetProductIndex(name.c_str(), &dwIndex) == KAVORI_OK;
}

// Phase 3: what the user chooses, on the library's page from the installer's
// resource module. Where the page cannot be shown, --select stands in for the user.
void ChooseProducts(uint32_t dwCount, const Plan& plan) {
    for (uint32_t i = 0; i < dwCount; ++i) {
        SetAttribute(i, KAVORI_PRODUCT_ATTR_Selected, ProductInteger(i, KAVORI_PRODUCT_InitialSelected));
    }
    for (const auto& size : plan.sizes) {
        uint32_t dwIndex = 0;
        if (FindProduct(size.first, dwIndex)) {
            SetAttribute(dwIndex, KAVORI_PRODUCT_ATTR_InstallSize, size.second);
        }
    }
    Check(g_kavori.SetGeneralSetting(KAVORI_GENERAL_ATTR_CommonComponentsSize, plan.nCommonSize, nullptr),
          "KAVORI_SetGeneralSetting");
#ifdef _WIN32
    // The scripted user finds each row by the text the page gives it.
    std::vector<std::string> rowTexts;
    for (const std::string& name : plan.autoRows) {
        uint32_t dwIndex = 0;
        if (FindProduct(name, dwIndex)) {
            rowTexts.push_back(ProductText(dwIndex, KAVORI_PRODUCT_DisplayName) + " " +
                               ProductText(dwIndex, KAVORI_PRODUCT_ProductVersion));
        }
    }
    ScriptedUser user(rowTexts, plan.picturePath);
    if (!plan.autoRows.empty() && !user.Start()) {
        std::printf("Cannot start the scripted user.\n");
        std::exit(1);
    }
#endif
    int32_t nPageResult = 0;
    uint32_t dwPageCount = 0;
    std::string modulePath =
        (fs::path(ProgramPath()).parent_path() / (plan.bGerman ? kGermanResourceModuleFile : kResourceModuleFile))
            .string();
    std::fflush(stdout);
    int32_t nResult = g_kavori.ShowSelProdDialog(modulePath.c_str(), nullptr, "Harbell Setup", kPageBitmap,
                                                 &nPageResult, &dwPageCount);
#ifdef _WIN32
    user.Join();
#endif
    std::printf("\nSelection page: KAVORI_ShowSelProdDialog gave %d (%s), page result %d (%s).\n",
                static_cast<int>(nResult), ResultName(nResult), static_cast<int>(nPageResult),
                PageResultName(nPageResult));
    if (nResult == KAVORI_OK) {
        std::printf("The user's choice is in each product's Selected, whichever button ended the page.\n");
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
    std::printf("Attribute 0x%X (%s):", static_cast<unsigned>(KAVORI_PRODUCT_ATTR_Selected),
                AttributeName(KAVORI_PRODUCT_ATTR_Selected));
    for (uint32_t i = 0; i < dwCount; ++i) {
        std::printf(" %s=%d", ProductText(i, KAVORI_PRODUCT_ShortName).c_str(),
                    static_cast<int>(ProductInteger(i, KAVORI_PRODUCT_ATTR_Selected)));
    }
    std::printf("\n");
    if (nResult == KAVORI_OK && nPageResult != KAVORI_PAGE_NEXT) {
        // Back and Cancel are this installer's to handle: it has no earlier
        // page to go back to, so both end the run.
        std::printf("The user left the page with %s: nothing is installed.\n",
                    nPageResult == KAVORI_PAGE_BACK ? "Back" : "Cancel");
        g_kavori.DestroyInfo();
        std::exit(3);
    }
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
        "                        [--hold-back NAME] [--size NAME=BYTES] [--common-size BYTES]\n"
        "                        [--select NAME] [--auto NAME] [--picture FILE] [--language en|de]\n"
        "                        [--plan FILE]...\n");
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
    int32_t nLast = g_kavori.NextPhase(nullptr);
    std::printf("KAVORI_NextPhase in phase 4 gives %d (%s): there is no phase 5.\n", static_cast<int>(nLast),
                ResultName(nLast));

    // 5. Settings written back, into the copy of the suite.
    WriteBack(dwCount);

    // 6. The end.
    g_kavori.DestroyInfo();
    std::printf("\nKAVORI_DestroyInfo: phase %u\n", static_cast<unsigned>(g_kavori.GetPhase()));
    std::string traceLog = TraceLogPath();
    std::printf("Trace log: %s\n", traceLog.c_str());
#ifdef _WIN32
    std::string hostPath = HostPathOf(traceLog);
    if (!hostPath.empty()) {
        std::printf("Trace log on the host: %s\n", hostPath.c_str());
    }
#endif
    return 0;
}
