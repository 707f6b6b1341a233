// A read never answers from an old version of a file, whatever another
// process did to the file since this process last read it: the host layer
// keeps INI files and registry stores parsed between calls (as Wine keeps a
// few INI files), and must notice every change. The other process is this
// program again, started with a variable that names the change; it makes the
// change and ends before any test runs.
#include "platform/call_snapshot.h"
#include "platform/platform.h"
#include "program_again.h"
#include "registry_key.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// "<change>|<path>"
const char kChangeVariable[] = "KAVORI_PLATFORM_TEST_CHANGE";
const char kSection[] = "Section";
const char kKey[] = "Key";
// The other process's version of the value has the same length, so a rewrite keeps the size.
const char kFirstValue[] = "value1";
const char kSecondValue[] = "value2";
const char kAbsent[] = "<absent>";

// Longer than the host layer's settling time: a file this much older than its
// first read is served from the cache until it changes.
const std::chrono::milliseconds kSettled(2500);

std::string WithSecondValue(std::string strText) {
    size_t nAt = strText.find(kFirstValue);
    if (nAt != std::string::npos) {
        strText.replace(nAt, std::strlen(kFirstValue), kSecondValue);
    }
    return strText;
}

// The changes, as the other process makes them. Where the time is put back,
// only what the time cannot show tells the versions apart.
int MakeChange(const std::string& strChange, const std::string& strPath) {
    std::error_code error;
    fs::file_time_type tModified = fs::last_write_time(strPath, error);
    if (error) {
        return 3;
    }
    if (strChange == "rewrite") {
        // In place: the file keeps its identity but for the times.
        std::string strText = WithSecondValue(ReadFileBytes(strPath));
        FILE* pFile = std::fopen(strPath.c_str(), "r+b");
        if (pFile == nullptr) {
            return 4;
        }
        size_t cbWritten = std::fwrite(strText.data(), 1, strText.size(), pFile);
        if (std::fclose(pFile) != 0 || cbWritten != strText.size()) {
            return 5;
        }
        fs::last_write_time(strPath, tModified, error);
    } else if (strChange == "rename") {
        std::string strNew = strPath + ".new";
        WriteFileBytes(strNew, WithSecondValue(ReadFileBytes(strPath)));
        fs::last_write_time(strNew, tModified, error);
        fs::rename(strNew, strPath, error);
    } else if (strChange == "delete") {
        fs::remove(strPath, error);
    } else if (strChange == "truncate") {
        fs::resize_file(strPath, 0, error);
        fs::last_write_time(strPath, tModified, error);
    } else if (strChange == "touch") {
        fs::last_write_time(strPath, tModified + std::chrono::seconds(5), error);
    } else {
        return 2;
    }
    return error ? 1 : 0;
}

// In the other process: makes the change and ends the process before any test runs.
struct ChangeMode {
    ChangeMode() {
        const char* pchOrder = std::getenv(kChangeVariable);
        if (pchOrder == nullptr) {
            return;
        }
        std::string strOrder = pchOrder;
        size_t nBar = strOrder.find('|');
        int nExit = nBar == std::string::npos ? 2 : MakeChange(strOrder.substr(0, nBar), strOrder.substr(nBar + 1));
        std::fflush(stderr);
        std::_Exit(nExit);
    }
};

const ChangeMode g_changeMode;

// Runs the other process to its end; its exit code, or -1 when it did not run or end normally.
int ChangeInAnotherProcess(const std::string& strChange, const std::string& strPath) {
    return ProgramAgain(kChangeVariable, strChange + "|" + strPath).Wait();
}

struct Case {
    const char* pchName;
    const char* pchChange;
    // Settled: last changed long before the first read, so that the cache holds it.
    bool bSettled;
    // Wine tells a file's versions apart by the modification time alone: where
    // that is put back on a settled file, Wine answers from its cache. The host
    // layer looks at the file's whole identity and must see the change.
    bool bWineSeesIt;
    const char* pchExpected;
};

const Case kCases[] = {
    {"the same size within the same second, the time put back", "rewrite", false, true, kSecondValue},
    {"the same size long after the last change, the time put back", "rewrite", true, false, kSecondValue},
    {"a new file of the same size and time renamed over it", "rename", true, false, kSecondValue},
    {"deleted", "delete", true, true, kAbsent},
    {"cut to nothing, the time put back", "truncate", true, false, kAbsent},
    {"touched: only the time changes", "touch", true, true, kFirstValue},
};

#ifdef _WIN32
const bool kWine = true;
#else
const bool kWine = false;
#endif

void MakeOld(const std::string& strPath) {
    fs::last_write_time(strPath, fs::last_write_time(strPath) - std::chrono::hours(1));
}

std::string ReadIni(const std::string& strPath) {
    char szValue[64] = {};
    GetPrivateProfileStringA(kSection, kKey, kAbsent, szValue, sizeof(szValue), strPath.c_str());
    return szValue;
}

TEST(StaleDataTest, IniReadSeesEveryChangeOfAnotherProcess) {
    TempDir dir;
    const std::string strContent = std::string("[") + kSection + "]\r\n" + kKey + "=" + kFirstValue + "\r\n";
    std::vector<std::string> aFiles;
    for (const Case& c : kCases) {
        aFiles.push_back(dir.File(std::to_string(aFiles.size()) + ".ini"));
        if (c.bSettled) {
            WriteFileBytes(aFiles.back(), strContent);
            MakeOld(aFiles.back());
        }
    }
    std::this_thread::sleep_for(kSettled);
    for (size_t n = 0; n < aFiles.size(); ++n) {
        const Case& c = kCases[n];
        SCOPED_TRACE(c.pchName);
        if (kWine && !c.bWineSeesIt) {
            continue;
        }
        if (!c.bSettled) {
            WriteFileBytes(aFiles[n], strContent);
        }
        ASSERT_EQ(ReadIni(aFiles[n]), kFirstValue);
        ASSERT_EQ(ChangeInAnotherProcess(c.pchChange, aFiles[n]), 0);
        EXPECT_EQ(ReadIni(aFiles[n]), c.pchExpected);
    }
}

#ifndef _WIN32

const char kRegistryDirVariable[] = "KAVORI_REGISTRY_DIR";

std::string QueryValue(const TestRegistryKey& key) {
    UniqueRegKey hKey;
    if (RegOpenKeyExA(TestRegistryKey::Root(), key.Path().c_str(), 0, KEY_READ, hKey.put()) != ERROR_SUCCESS) {
        return kAbsent;
    }
    char szValue[64] = {};
    DWORD cbValue = sizeof(szValue) - 1;
    LONG nResult = RegQueryValueExA(hKey.get(), kKey, nullptr, nullptr, reinterpret_cast<BYTE*>(szValue), &cbValue);
    return nResult == ERROR_SUCCESS ? szValue : kAbsent;
}

LONG SetFirstValue(const TestRegistryKey& key) {
    UniqueRegKey hKey;
    LONG nResult = RegCreateKeyExA(TestRegistryKey::Root(), key.Path().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                   hKey.put(), nullptr);
    if (nResult != ERROR_SUCCESS) {
        return nResult;
    }
    return RegSetValueExA(hKey.get(), kKey, 0, REG_SZ, reinterpret_cast<const BYTE*>(kFirstValue), sizeof(kFirstValue));
}

// The host's registry store is a file too, kept parsed like an INI file. Each
// case has a store of its own, in a folder of its own.
TEST(StaleDataTest, RegistryReadSeesEveryChangeOfAnotherProcess) {
    TestRegistryKey key;
    std::vector<std::unique_ptr<TempDir>> apStores;
    for (const Case& c : kCases) {
        apStores.push_back(std::make_unique<TempDir>());
        if (c.bSettled) {
            ScopedEnvironment store(kRegistryDirVariable, apStores.back()->Path().c_str());
            ASSERT_EQ(SetFirstValue(key), ERROR_SUCCESS);
        }
    }
    std::this_thread::sleep_for(kSettled);
    for (size_t n = 0; n < apStores.size(); ++n) {
        const Case& c = kCases[n];
        SCOPED_TRACE(c.pchName);
        ScopedEnvironment store(kRegistryDirVariable, apStores[n]->Path().c_str());
        if (!c.bSettled) {
            ASSERT_EQ(SetFirstValue(key), ERROR_SUCCESS);
        }
        ASSERT_EQ(QueryValue(key), kFirstValue);
        ASSERT_EQ(ChangeInAnotherProcess(c.pchChange, apStores[n]->File("HKEY_CURRENT_USER.reg")), 0);
        EXPECT_EQ(QueryValue(key), c.pchExpected);
    }
}

// One call of the library looks at each file once: another process's change
// during the call shows at the next call, never halfway through this one.
// Windows reads the file at every call, so this is the host's own promise.
TEST(StaleDataTest, OneCallSeesOneVersionAndTheNextCallSeesTheChange) {
    struct Store {
        const char* pchName;
        std::function<void(const TempDir&)> fnPrepare;
        std::function<std::string(const TempDir&)> fnRead;
        std::function<std::string(const TempDir&)> fnFile;
    };
    TestRegistryKey key;
    const std::string strContent = std::string("[") + kSection + "]\r\n" + kKey + "=" + kFirstValue + "\r\n";
    const Store aStores[] = {
        {"INI file", [&](const TempDir& dir) { WriteFileBytes(dir.File("a.ini"), strContent); },
         [](const TempDir& dir) { return ReadIni(dir.File("a.ini")); },
         [](const TempDir& dir) { return dir.File("a.ini"); }},
        {"registry store", [&](const TempDir&) { ASSERT_EQ(SetFirstValue(key), ERROR_SUCCESS); },
         [&](const TempDir&) { return QueryValue(key); },
         [](const TempDir& dir) { return dir.File("HKEY_CURRENT_USER.reg"); }},
    };
    const Case kChanges[] = {kCases[0], kCases[2], kCases[3]};
    for (const Store& store : aStores) {
        for (const Case& c : kChanges) {
            SCOPED_TRACE(std::string(store.pchName) + ", " + c.pchName);
            TempDir dir;
            ScopedEnvironment registryDir(kRegistryDirVariable, dir.Path().c_str());
            store.fnPrepare(dir);
            {
                platform::CallSnapshot call;
                ASSERT_EQ(store.fnRead(dir), kFirstValue);
                ASSERT_EQ(ChangeInAnotherProcess(c.pchChange, store.fnFile(dir)), 0);
                EXPECT_EQ(store.fnRead(dir), kFirstValue);
            }
            platform::CallSnapshot nextCall;
            EXPECT_EQ(store.fnRead(dir), c.pchExpected);
        }
    }
}

#endif

}  // namespace
