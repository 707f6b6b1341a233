// Texts written to INI files through the exports: a text that the file could
// not give back as it was written is refused before anything is written, so
// that a line end cannot add keys or sections for every later reader and a
// long text is not kept cut.
#include "kavori.h"
#include "kavori_library.h"
#include "products_test_support.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ProductsFixture::Suite;

const char kInjection[] = "C:\\P\r\nUserMode=1\r\n[Silent Setup]\r\nReboot=3";
const char kStored[] = "C:\\Stored";

// The second general file and the second product file before the writes.
const char kCommonFile[] = "[Harbell common]\r\nDestinationPath=C:\\Stored\r\n[Silent Setup]\r\nOkToUpgrade=0\r\n";
const char kPlugInsFile[] = "[A.dll]\r\nInstallationDirectory=C:\\Stored\r\n[B.dll]\r\nInstallMode=0\r\n";

class IniTextValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kavori.IsLoaded()) << KavoriLibrary::Path();
        WriteFileBytes(common, kCommonFile);
        Suite suite({"A", "B"});
        suite.plugins = kPlugInsFile;
        suite.Write(dir);
        ASSERT_EQ(KAVORI_OK, kavori.InitializeGeneralInfo(dir.File("setup.ini").c_str(), common.c_str()));
        ASSERT_EQ(KAVORI_OK, kavori.InitializeProductInfo(Suite::ProductsPath(dir).c_str(),
                                                          Suite::PlugInsPath(dir).c_str(), nullptr));
    }

    TempDir dir;
    ScopedEnvironment registryVariable{"KAVORI_REGISTRY_DIR", dir.Path().c_str()};
    std::string common = dir.File("common.ini");
    KavoriLibrary kavori;
};

TEST_F(IniTextValuesTest, TextsThatWouldNotReadBackWholeAreRefused) {
    struct Text {
        const char* pchName;
        std::string text;
        bool bAccepted;
    };
    const Text texts[] = {
        {"CR LF with keys and a section", kInjection, false},
        {"CR alone", "C:\\P\rUserMode=1", false},
        {"LF alone", "C:\\P\nUserMode=1", false},
        {"a line end last", "C:\\P\n", false},
        {"1023 characters", std::string(1023, 'x'), true},
        {"1024 characters", std::string(1024, 'x'), false},
        {"32767 characters", std::string(32767, 'x'), false},
        {"65536 characters", std::string(65536, 'x'), false},
        {"an ordinary path", "C:\\Program Files\\Harbell", true},
    };
    // A text setting of each group, kept in an INI file that holds kStored for it.
    struct Target {
        const char* pchName;
        const std::string* pFile;
        int32_t (*pfnSet)(KavoriLibrary&, const char*);
        int32_t (*pfnWrite)(KavoriLibrary&);
        int32_t (*pfnRead)(KavoriLibrary&);
        int32_t (*pfnGet)(KavoriLibrary&, char*, int32_t);
        const char* pchRefusal;
    };
    const std::string plugIns = Suite::PlugInsPath(dir);
    const Target targets[] = {
        {"general DestinationPath", &common,
         [](KavoriLibrary& k, const char* pch) { return k.SetGeneralSetting(KAVORI_GENERAL_DestinationPath, 0, pch); },
         [](KavoriLibrary& k) { return k.WriteGeneralSetting(KAVORI_GENERAL_DestinationPath); },
         [](KavoriLibrary& k) { return k.ReadGeneralSetting(KAVORI_GENERAL_DestinationPath); },
         [](KavoriLibrary& k, char* pch, int32_t cb) {
             return k.GetGeneralSetting(KAVORI_GENERAL_DestinationPath, nullptr, pch, cb);
         },
         "Unable to write general setting DestinationPath"},
        {"product InstallationDirectory", &plugIns,
         [](KavoriLibrary& k, const char* pch) {
             return k.SetProductSetting(0, KAVORI_PRODUCT_InstallationDirectory, 0, pch);
         },
         [](KavoriLibrary& k) { return k.WriteProductSetting(0, KAVORI_PRODUCT_InstallationDirectory); },
         [](KavoriLibrary& k) { return k.ReadProductSetting(0, KAVORI_PRODUCT_InstallationDirectory); },
         [](KavoriLibrary& k, char* pch, int32_t cb) {
             return k.GetProductSetting(0, KAVORI_PRODUCT_InstallationDirectory, nullptr, pch, cb);
         },
         "Unable to write setting InstallationDirectory for the product A"},
    };
    // Room for the longest text, so that a get shows it whole.
    std::vector<char> buffer(65536 + 16);
    auto get = [&](const Target& t) {
        buffer.assign(buffer.size(), '\0');
        EXPECT_EQ(KAVORI_OK, t.pfnGet(kavori, buffer.data(), static_cast<int32_t>(buffer.size())));
        return std::string(buffer.data());
    };
    for (const Target& t : targets) {
        for (const Text& c : texts) {
            SCOPED_TRACE(std::string(t.pchName) + ", " + c.pchName);
            const std::string before = ReadFileBytes(*t.pFile);
            ASSERT_EQ(KAVORI_OK, t.pfnSet(kavori, c.text.c_str()));
            if (!c.bAccepted) {
                EXPECT_EQ(KAVORI_STORAGE_FAILURE, t.pfnWrite(kavori));
                EXPECT_EQ(t.pchRefusal, kavori.LastError());
                EXPECT_EQ(before, ReadFileBytes(*t.pFile)) << "nothing is written";
                EXPECT_EQ(c.text, get(t)) << "a refused write leaves the value in memory alone";
                // The value stored before stays in force for every reader.
                ASSERT_EQ(KAVORI_OK, t.pfnRead(kavori));
                EXPECT_EQ(kStored, get(t));
                continue;
            }
            EXPECT_EQ(KAVORI_OK, t.pfnWrite(kavori));
            EXPECT_EQ("", kavori.LastError());
            ASSERT_EQ(KAVORI_OK, t.pfnSet(kavori, "changed in memory"));
            ASSERT_EQ(KAVORI_OK, t.pfnRead(kavori));
            EXPECT_EQ(c.text, get(t)) << "read back whole";
            // Back to the stored value for the next text.
            ASSERT_EQ(KAVORI_OK, t.pfnSet(kavori, kStored));
            ASSERT_EQ(KAVORI_OK, t.pfnWrite(kavori));
        }
    }

    // A fresh library reading the files sees none of the injected keys.
    kavori.Unload();
    KavoriLibrary again;
    ASSERT_EQ(KAVORI_OK, again.InitializeGeneralInfo(dir.File("setup.ini").c_str(), common.c_str()));
    int32_t nValue = -5;
    ASSERT_EQ(KAVORI_OK, again.GetGeneralSetting(KAVORI_GENERAL_UserMode, &nValue, nullptr, 0));
    EXPECT_EQ(0, nValue);
    ASSERT_EQ(KAVORI_OK, again.GetGeneralSetting(KAVORI_GENERAL_Reboot, &nValue, nullptr, 0));
    EXPECT_EQ(2, nValue);
}

}  // namespace
