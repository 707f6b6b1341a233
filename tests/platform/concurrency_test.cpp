// Processes writing one INI file, or one registry key, at the same time
// lose none of each other's writes. The writers are this same program, started
// again with a variable that makes it write instead of running the tests.
#include "platform/platform.h"
#include "platform/profile_write.h"
#include "program_again.h"
#include "registry_key.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// "<ini|lib|reg>|<file or key path>|<key prefix>|<count>"
const char kWriterVariable[] = "KAVORI_PLATFORM_TEST_WRITER";
const int kWritesPerProcess = 500;
const char kSection[] = "Keys";

std::string ValueFor(const std::string& strKey) {
    return "value of " + strKey;
}

std::string KeyName(const std::string& strPrefix, int nIndex) {
    return strPrefix + std::to_string(nIndex);
}

// Through the system's own call, or through the library's write (bLibrary).
int WriteIniKeys(const std::string& strFile, const std::string& strPrefix, int nCount, bool bLibrary) {
    for (int i = 0; i < nCount; ++i) {
        std::string strKey = KeyName(strPrefix, i);
        const std::string strValue = ValueFor(strKey);
        BOOL bWritten = bLibrary
                            ? WriteProfileSerialized(kSection, strKey.c_str(), strValue.c_str(), strFile.c_str())
                            : WritePrivateProfileStringA(kSection, strKey.c_str(), strValue.c_str(), strFile.c_str());
        if (!bWritten) {
            std::fprintf(stderr, "writer %s: write %d failed\n", strPrefix.c_str(), i);
            return 1;
        }
    }
    return 0;
}

// Opens, writes and closes the key for every value, as the library does.
int WriteRegistryValues(const std::string& strKeyPath, const std::string& strPrefix, int nCount) {
    for (int i = 0; i < nCount; ++i) {
        std::string strName = KeyName(strPrefix, i);
        std::string strValue = ValueFor(strName);
        UniqueRegKey hKey;
        LONG nResult = RegCreateKeyExA(TestRegistryKey::Root(), strKeyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                       hKey.put(), nullptr);
        if (nResult == ERROR_SUCCESS) {
            nResult =
                RegSetValueExA(hKey.get(), strName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(strValue.c_str()),
                               static_cast<DWORD>(strValue.size() + 1));
        }
        if (nResult != ERROR_SUCCESS) {
            std::fprintf(stderr, "writer %s: write %d failed with %ld\n", strPrefix.c_str(), i,
                         static_cast<long>(nResult));
            return 1;
        }
    }
    return 0;
}

// In a writer process: does the writing and ends the process before any test runs.
struct WriterMode {
    WriterMode() {
        const char* pchOrder = std::getenv(kWriterVariable);
        if (pchOrder == nullptr) {
            return;
        }
        std::vector<std::string> aParts;
        std::string strOrder = pchOrder;
        size_t nStart = 0;
        for (size_t nBar; (nBar = strOrder.find('|', nStart)) != std::string::npos; nStart = nBar + 1) {
            aParts.push_back(strOrder.substr(nStart, nBar - nStart));
        }
        aParts.push_back(strOrder.substr(nStart));
        int nExit = 2;
        if (aParts.size() == 4) {
            int nCount = std::atoi(aParts[3].c_str());
            if (aParts[0] == "ini" || aParts[0] == "lib") {
                nExit = WriteIniKeys(aParts[1], aParts[2], nCount, aParts[0] == "lib");
            } else if (aParts[0] == "reg") {
                nExit = WriteRegistryValues(aParts[1], aParts[2], nCount);
            }
        }
        std::fflush(stderr);
        std::_Exit(nExit);
    }
};

const WriterMode g_writerMode;

std::string WriterOrder(const char* pchKind, const std::string& strTarget, const char* pchPrefix,
                        int nCount = kWritesPerProcess) {
    return std::string(pchKind) + "|" + strTarget + "|" + pchPrefix + "|" + std::to_string(nCount);
}

// The keys of the prefixes, each written nCount times, that do not read back as written.
std::vector<std::string> LostIniKeys(const std::string& strFile, const std::vector<std::string>& aPrefixes,
                                     int nCount) {
    std::vector<std::string> aLost;
    for (const std::string& strPrefix : aPrefixes) {
        for (int i = 0; i < nCount; ++i) {
            std::string strKey = KeyName(strPrefix, i);
            char achValue[64];
            GetPrivateProfileStringA(kSection, strKey.c_str(), "<absent>", achValue, sizeof(achValue), strFile.c_str());
            if (ValueFor(strKey) != achValue) {
                aLost.push_back(strKey);
            }
        }
    }
    return aLost;
}

TEST(ConcurrencyTest, TwoProcessesWritingOneIniFileLoseNothing) {
#ifdef _WIN32
    // Wine, which runs this build, does not serialise writers of other processes and loses keys.
    GTEST_SKIP() << "the serialising of writers of other processes belongs to the host layer";
#endif
    TempDir dir;
    std::string strFile = dir.File("shared.ini");
    WriteFileBytes(strFile, "; written by two processes at once\r\n[Keys]\r\n");
    ProgramAgain first(kWriterVariable, WriterOrder("ini", strFile, "first"));
    ProgramAgain second(kWriterVariable, WriterOrder("ini", strFile, "second"));
    ASSERT_EQ(first.Wait(), 0);
    ASSERT_EQ(second.Wait(), 0);
    EXPECT_EQ(LostIniKeys(strFile, {"first", "second"}, kWritesPerProcess), std::vector<std::string>());
}

// The library's own writes are serialised in both builds: on Windows by a
// mutex of the library's, on the host by the layer's lock.
TEST(ConcurrencyTest, FourProcessesWritingOneIniFileThroughTheLibraryLoseNothing) {
    // Wine is slow to start a process and to write: fewer writes still overlap there.
#ifdef _WIN32
    const int kCount = 60;
#else
    const int kCount = 150;
#endif
    TempDir dir;
    std::string strFile = dir.File("shared.ini");
    WriteFileBytes(strFile, "[Keys]\r\n");
    const std::vector<std::string> aPrefixes = {"one", "two", "three", "four"};
    std::vector<std::unique_ptr<ProgramAgain>> aWriters;
    for (const std::string& strPrefix : aPrefixes) {
        aWriters.push_back(
            std::make_unique<ProgramAgain>(kWriterVariable, WriterOrder("lib", strFile, strPrefix.c_str(), kCount)));
    }
    for (const std::unique_ptr<ProgramAgain>& pWriter : aWriters) {
        ASSERT_EQ(pWriter->Wait(), 0);
    }
    EXPECT_EQ(LostIniKeys(strFile, aPrefixes, kCount), std::vector<std::string>());
}

TEST(ConcurrencyTest, TwoProcessesWritingOneRegistryKeyLoseNothing) {
    TestRegistryKey key;
    ProgramAgain first(kWriterVariable, WriterOrder("reg", key.Path(), "first"));
    ProgramAgain second(kWriterVariable, WriterOrder("reg", key.Path(), "second"));
    ASSERT_EQ(first.Wait(), 0);
    ASSERT_EQ(second.Wait(), 0);
    HKEY hKey = nullptr;
    ASSERT_EQ(RegOpenKeyExA(TestRegistryKey::Root(), key.Path().c_str(), 0, KEY_READ, &hKey), ERROR_SUCCESS);
    UniqueRegKey reader(hKey);
    std::vector<std::string> aLost;
    for (const char* pchPrefix : {"first", "second"}) {
        for (int i = 0; i < kWritesPerProcess; ++i) {
            std::string strName = KeyName(pchPrefix, i);
            char achValue[64] = {};
            DWORD cbValue = sizeof(achValue) - 1;
            LONG nResult =
                RegQueryValueExA(hKey, strName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(achValue), &cbValue);
            if (nResult != ERROR_SUCCESS || ValueFor(strName) != achValue) {
                aLost.push_back(strName);
            }
        }
    }
    EXPECT_EQ(aLost, std::vector<std::string>());
}

}  // namespace
